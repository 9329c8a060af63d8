/*
 * Computes the part of a monitor that panels leave free, in root pixels. workArea() starts from
 * the whole monitor, lets cut() trim it by one strut after another, then intersects the rest with
 * the window manager's area.
 */
#include "platform/x11/WorkArea.h"

#include <algorithm>

namespace {

enum Field {
    Left, Right, Top, Bottom,
    LeftStartY, LeftEndY, RightStartY, RightEndY,
    TopStartX, TopEndX, BottomStartX, BottomEndX,
};

// Struts come from other clients: widths far outside any screen are noise,
// and must not overflow the arithmetic.
int width(std::uint32_t value)
{
    return static_cast<int>(std::min<std::uint32_t>(value, 1u << 20));
}

// Start and end are both inclusive. A thickness of 0 gives an invalid rectangle, which cut()
// skips.
QRect span(std::uint32_t start, std::uint32_t end, bool horizontal, int from, int thickness)
{
    const int first = width(start);
    const int last = width(end);
    return horizontal ? QRect(QPoint(first, from), QPoint(last, from + thickness - 1))
                      : QRect(QPoint(from, first), QPoint(from + thickness - 1, last));
}

void cut(QRect &area, const Strut &strut, QSize root)
{
    const QRect left = span(strut[LeftStartY], strut[LeftEndY], false, 0, width(strut[Left]));
    // On a root 1920 wide, a right strut of 40 covers x 1880 to 1919, and the area then ends at
    // 1879.
    const QRect right = span(strut[RightStartY], strut[RightEndY], false,
                             root.width() - width(strut[Right]), width(strut[Right]));
    const QRect top = span(strut[TopStartX], strut[TopEndX], true, 0, width(strut[Top]));
    const QRect bottom = span(strut[BottomStartX], strut[BottomEndX], true,
                              root.height() - width(strut[Bottom]), width(strut[Bottom]));
    // Struts count from the root's edges, so one that lies beside this monitor must not trim it.
    if (left.isValid() && left.intersects(area))
        area.setLeft(left.right() + 1);
    if (right.isValid() && right.intersects(area))
        area.setRight(right.left() - 1);
    if (top.isValid() && top.intersects(area))
        area.setTop(top.bottom() + 1);
    if (bottom.isValid() && bottom.intersects(area))
        area.setBottom(bottom.top() - 1);
}

} // namespace

Strut strutAlongWholeEdges(const std::array<std::uint32_t, 4> &widths, QSize root)
{
    // Ends are inclusive, hence the 1 taken off; an empty root gives 0 instead of wrapping to a
    // huge unsigned value.
    const auto lastX = static_cast<std::uint32_t>(std::max(0, root.width() - 1));
    const auto lastY = static_cast<std::uint32_t>(std::max(0, root.height() - 1));
    return {widths[0], widths[1], widths[2], widths[3], 0, lastY, 0, lastY, 0, lastX, 0, lastX};
}

QRect workArea(QRect monitor, QSize root, const std::vector<Strut> &struts,
               std::optional<QRect> desktopWorkArea)
{
    QRect area = monitor;
    for (const Strut &strut : struts)
        cut(area, strut, root);
    if (desktopWorkArea && desktopWorkArea->intersects(monitor))
        area &= *desktopWorkArea;
    // Struts that together cover the monitor push its edges past each other, which makes the area
    // invalid.
    return area.isValid() ? area : monitor;
}
