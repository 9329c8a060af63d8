#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

// Where the strip's top-left corner goes for a strip position 1 to 9 (top
// left ... bottom right) on a screen of the given size; nothing for any
// other position, which leaves the strip where it is.
std::optional<QPoint> stripPosition(int alignType, QSize screen, QSize strip);
