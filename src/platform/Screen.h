#pragma once

#include <QRect>

class Screen {
public:
    virtual ~Screen() = default;

    // The primary screen as a whole, origin included, in the pixels windows
    // are placed in; nothing (taskbars, panels) subtracted. With several
    // monitors the primary need not start at the origin.
    virtual QRect primaryScreenGeometry() = 0;

    // The part of the primary screen that panels and taskbars leave free;
    // the whole primary screen where nothing reserves space.
    virtual QRect primaryWorkArea() = 0;
};
