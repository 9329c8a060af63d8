#pragma once

#include <QImage>
#include <QSize>

// Pictures the build drew with the art code, kept as runs of equal pixels,
// row after row, for a quarter of the space of the plain pixels. The tables
// are written by kelvo-art-tables.
struct PixelRuns {
    int width = 0;
    int height = 0;
    int count = 0;
    const uchar *lengths = nullptr; // 1 to 255 pixels each
    const quint32 *pixels = nullptr; // premultiplied ARGB, one for each run
};

// The picture the runs hold; a null image where they do not fill it exactly.
QImage imageFromRuns(const PixelRuns &runs);

// The splash banner's runs for device pixel ratios 1 and 2; no runs for any
// other ratio.
PixelRuns prerenderedSplashRuns(qreal devicePixelRatio);

// The runs of a prepared picture (MainFormArt::PreparedSides) at `side`
// device pixels square; no runs for any other side.
PixelRuns prerenderedPictureRuns(int picture, int side);

// The splash banner as the build drew it; a null image for any other ratio.
QImage prerenderedSplashBanner(qreal devicePixelRatio);

// The runs of an about box picture (AboutFormArt::Picture) at the device
// pixel ratios 1 and 2; no runs for any other ratio.
PixelRuns prerenderedAboutRuns(int picture, qreal devicePixelRatio);

// A prepared picture as the build drew it; a null image for any other size.
QImage prerenderedPicture(int picture, QSize size);

// An about box picture as the build drew it; a null image for any other ratio.
QImage prerenderedAboutPicture(int picture, qreal devicePixelRatio);
