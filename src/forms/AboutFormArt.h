#pragma once

#include <QPixmap>
#include <QSize>

// The about box's pictures, drawn by code at the screen's pixel density.
namespace AboutFormArt {

inline constexpr QSize FigureSize{100, 200};
inline constexpr QSize DonateButtonSize{62, 31};

// A cartoon figure, waving, holding a glowing key cap; see-through around it.
QPixmap cartoonFigure(qreal devicePixelRatio);

// A rounded gold button with the word DONATE.
QPixmap donateButton(qreal devicePixelRatio);

} // namespace AboutFormArt
