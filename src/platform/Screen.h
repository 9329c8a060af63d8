#pragma once

#include <QRect>

#include <functional>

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

    // Asks to be told, on the toolkit's thread, whenever either of the two
    // may have changed: a monitor plugged in or out, a resolution changed,
    // a panel come, gone or grown. A burst of changes may be told as many.
    virtual void watchChanges(std::function<void()> onChange) = 0;
};
