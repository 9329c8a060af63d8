#pragma once

#include <QSize>

class Screen {
public:
    virtual ~Screen() = default;

    // The primary screen as a whole, in the pixels windows are placed in;
    // nothing (taskbars, panels) subtracted.
    virtual QSize primaryScreenSize() = 0;
};
