#pragma once

#include "platform/TrayIconBackend.h"

#include <memory>

// The desktop's notification area. Each icon asks for a new backend each time
// it is shown or added again, and gets the kind of tray the desktop offers at
// that moment.
class TrayArea {
public:
    virtual ~TrayArea() = default;
    virtual std::unique_ptr<TrayIconBackend> createIcon() = 0;
};
