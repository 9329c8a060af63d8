#pragma once

#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The space one panel reserves along the edges of the root window, as EWMH
// gives it in _NET_WM_STRUT_PARTIAL: left, right, top, bottom widths, then
// the start and end of each along its edge, in root pixels.
using Strut = std::array<std::uint32_t, 12>;

// A panel's older _NET_WM_STRUT (left, right, top, bottom), which spans its
// whole edge.
Strut strutAlongWholeEdges(const std::array<std::uint32_t, 4> &widths, QSize root);

// What is left of `monitor` once every strut that reaches into it is cut
// away, kept inside the window manager's own work area where it has one
// that meets the monitor. The whole monitor when nothing is left, as from
// panels that claim the whole screen.
QRect workArea(QRect monitor, QSize root, const std::vector<Strut> &struts,
               std::optional<QRect> desktopWorkArea);
