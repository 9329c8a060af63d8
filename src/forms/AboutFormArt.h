#pragma once

#include <QPixmap>
#include <QSize>

// The about box's pictures, drawn by code at the screen's pixel density. At
// the ratios 1 and 2 the build draws them ahead (PrerenderedArt.h), so that
// the box's first opening neither loads a face nor strokes a path for them.
namespace AboutFormArt {

inline constexpr QSize FigureSize{100, 200};
inline constexpr QSize DonateButtonSize{62, 31};
enum Picture { Figure, DonateButton, PictureCount };
inline constexpr qreal PreparedRatios[] = {1, 2};

// A cartoon figure, waving, holding a glowing key cap; see-through around it.
QPixmap cartoonFigure(qreal devicePixelRatio);

// A rounded gold button with the word DONATE.
QPixmap donateButton(qreal devicePixelRatio);

// The same pictures, drawn now.
QPixmap drawnPicture(Picture picture, qreal devicePixelRatio);

} // namespace AboutFormArt
