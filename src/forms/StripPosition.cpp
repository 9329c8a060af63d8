/*
 * Maps a strip position to an alignment and fixed margins by way of a 3 by 3 grid.
 */
#include "forms/StripPosition.h"

namespace {

constexpr int leftMargin = 40;
constexpr int rightMargin = 60;
constexpr int topMargin = 10;
constexpr int bottomMargin = 10;

} // namespace

std::optional<ScreenPlace> stripPlace(int alignType)
{
    if (alignType < 1 || alignType > 9)
        return std::nullopt;
    const Qt::Alignment rows[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    const Qt::Alignment columns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // Position 6 gives 5 / 3 = 1 and 5 % 3 = 2: centred vertically, at the right.
    return ScreenPlace{rows[(alignType - 1) / 3] | columns[(alignType - 1) % 3],
                       QMargins(leftMargin, topMargin, rightMargin, bottomMargin)};
}
