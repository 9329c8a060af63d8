#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the strip's top-left corner goes for a strip position 1 to 9 (top
// left ... bottom right) inside the given area of the screen; nothing for
// any other position, which leaves the strip where it is.
std::optional<QPoint> stripPosition(int alignType, QRect area, QSize strip);
