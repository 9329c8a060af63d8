#pragma once

#include "platform/Screen.h"

class X11Screen final : public Screen {
public:
    QSize primaryScreenSize() override;
};
