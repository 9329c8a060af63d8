/*
 * Maps a strip position, numbered row by row through a three by three grid, to a point in the
 * area. Row and column pick independently from three tops and three lefts.
 */
#include "forms/StripPosition.h"

namespace {

constexpr int leftMargin = 40;
constexpr int rightMargin = 60;
constexpr int topMargin = 10;
constexpr int bottomMargin = 10;

// Each term is halved on its own: 1024 / 2 - 187 / 2 is 419, not 418.
int centred(int screen, int window)
{
    return screen / 2 - window / 2;
}

} // namespace

std::optional<QPoint> stripPosition(int alignType, QRect area, QSize strip)
{
    if (alignType < 1 || alignType > 9)
        return std::nullopt;
    const int row = (alignType - 1) / 3;
    const int column = (alignType - 1) % 3;
    const int tops[] = {topMargin, centred(area.height(), strip.height()),
                        area.height() - strip.height() - bottomMargin};
    const int lefts[] = {leftMargin, centred(area.width(), strip.width()),
                         area.width() - strip.width() - rightMargin};
    // Position 6 is row 1, column 2; in an area 1024 wide a 187 wide strip starts 777 from its
    // left.
    return area.topLeft() + QPoint(lefts[column], tops[row]);
}
