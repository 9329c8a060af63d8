#pragma once

#include "platform/Screen.h"

// The primary monitor (the one at the origin) and its work area, from the
// system, in the toolkit's device-independent pixels.
class Win32Screen : public Screen {
public:
    QRect primaryScreenGeometry() override;
    QRect primaryWorkArea() override;
    void watchChanges(std::function<void()> onChange) override;
};
