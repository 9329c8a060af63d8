#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

class ImageList;

// The main window's pictures, drawn by code so that they are sharp at any size and on
// high-DPI screens.
namespace MainFormArt {

// The splash banner's size in logical pixels.
inline constexpr QSize SplashBannerSize{189, 34};

// The splash banner, "Kelvo LED" between two padlocks on green, for a screen of the given
// device pixel ratio. It holds no pure white pixel, so the colour key would leave it whole.
// At ratios 1 and 2 it is the picture drawn at build time, so that showing it loads no font.
QPixmap splashBanner(qreal devicePixelRatio);

// The splash banner drawn now, in the title's font.
QPixmap drawnSplashBanner(qreal devicePixelRatio);

// The program's icon: an orange padlock.
QIcon programIcon();

// The pictures the build draws ahead of time at the sides trays, panels and
// window lists ask for most, since drawing any picture at run time pages in
// the toolkit's stroking code: the key states (image list pictures 0 to 5)
// and the program's icon. Any other size is drawn when it is asked for.
inline constexpr int ProgramIconPicture = 6;
inline constexpr int PreparedPictureCount = 7;
inline constexpr int PreparedSides[] = {16, 22, 24, 32, 48};

// A prepared picture drawn now, `side` device pixels square.
QImage drawnPreparedPicture(int picture, int side);

// Appends the main window's 15 pictures in index order: 0 to 5 the key states (Caps Lock on
// and off, then Num Lock, then Scroll Lock), 6 to 14 the menu pictures (6 options, 7 help,
// 8 Q&A page, 9 about, 10 exit, 11 language, 12 Korean, 13 English, 14 donate).
void fillImageList(ImageList &list);

} // namespace MainFormArt
