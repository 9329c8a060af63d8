#pragma once

#include "platform/Shell.h"

// ShellExecuteW's "open": the default browser for web addresses.
class Win32Shell : public Shell {
public:
    void open(QWindow *owner, const QString &address, ShowCommand show) override;
};
