/*
 * Answers each geometry query afresh, in Qt's logical pixels.
 */
#pragma once

#include "platform/Screen.h"

class X11Screen final : public Screen {
public:
    QRect primaryScreenGeometry() override;
    QRect primaryWorkArea() override;
};
