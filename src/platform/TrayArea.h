#pragma once

#include "platform/TrayIconBackend.h"

#include <memory>

// The desktop's notification area. Each icon asks for a new backend each time
// it is shown or added again, and gets the kind of tray the desktop offers at
// that moment. The name tells the icons of one program apart, for trays that
// key them by more than their process.
class TrayArea {
public:
    virtual ~TrayArea() = default;
    virtual std::unique_ptr<TrayIconBackend> createIcon(const QString &name) = 0;
};
