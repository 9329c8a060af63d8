#pragma once

#include <QRect>
#include <QSize>

// A window of `size` in the middle of `screen`: (screen size - window size)
// div 2 from the screen's top-left corner on each axis.
QRect centredOn(const QRect &screen, QSize size);
