/*
 * Supplies the splash banner from pixel runs stored at build time, or draws it when the ratio has
 * none. An empty lookup and runs that do not match the picture's size both end as a null image,
 * which sends splashBanner to drawnSplashBanner.
 */
#include "forms/MainFormArt.h"
#include "forms/PrerenderedSplash.h"

#include <QImage>

#include <algorithm>

namespace {

// The picture the runs hold; a null image where they do not fill it exactly.
QImage fromRuns(const PixelRuns &runs)
{
    QImage image(runs.width, runs.height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    auto *pixel = reinterpret_cast<quint32 *>(image.bits());
    // A 32-bit image has no padding between rows, so the whole picture can be filled as one
    // stretch, letting runs cross row ends.
    const quint32 *end = pixel + qsizetype(runs.width) * runs.height;
    for (int i = 0; i < runs.count; ++i) {
        if (end - pixel < runs.lengths[i])
            return {};
        pixel = std::fill_n(pixel, runs.lengths[i], runs.pixels[i]);
    }
    return pixel == end ? image : QImage();
}

} // namespace

QImage prerenderedSplashBanner(qreal devicePixelRatio)
{
    const PixelRuns runs = prerenderedSplashRuns(devicePixelRatio);
    return runs.count > 0 ? fromRuns(runs) : QImage();
}

namespace MainFormArt {

QPixmap splashBanner(qreal devicePixelRatio)
{
    const QImage prerendered = prerenderedSplashBanner(devicePixelRatio);
    if (prerendered.isNull())
        return drawnSplashBanner(devicePixelRatio);
    QPixmap banner = QPixmap::fromImage(prerendered);
    banner.setDevicePixelRatio(devicePixelRatio);
    return banner;
}

} // namespace MainFormArt
