#pragma once

#include "platform/Shell.h"

// Opens addresses with the desktop's default handler, as xdg-open finds it.
class XdgShell final : public Shell {
public:
    void open(QWindow *owner, const QString &address, ShowCommand show) override;
};
