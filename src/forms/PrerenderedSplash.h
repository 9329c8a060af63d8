#pragma once

#include <QImage>

// A picture kept as runs of equal pixels, row after row, for a quarter of
// the space of the plain pixels.
struct PixelRuns {
    int width = 0;
    int height = 0;
    int count = 0;
    const uchar *lengths = nullptr; // 1 to 255 pixels each
    const quint32 *pixels = nullptr; // premultiplied ARGB, one for each run
};

// The splash banner's runs as the build drew them, for device pixel ratios 1
// and 2; no runs for any other ratio. The source is written by kelvo-splash-art.
PixelRuns prerenderedSplashRuns(qreal devicePixelRatio);

// The splash banner as the build drew it; a null image for any other ratio.
QImage prerenderedSplashBanner(qreal devicePixelRatio);
