/*
 * Turns tables of pixel runs back into pictures and falls back on drawing when there is no usable
 * table. The about box's pictures and the splash banner take the same path: look up the runs for
 * the ratio, unpack them, and draw now if the result is null. A null image is thus the one sign of
 * failure throughout.
 */
#include "forms/AboutFormArt.h"
#include "forms/MainFormArt.h"
#include "forms/PrerenderedArt.h"

#include <QImage>

#include <algorithm>

QImage imageFromRuns(const PixelRuns &runs)
{
    QImage image(runs.width, runs.height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    auto *pixel = reinterpret_cast<quint32 *>(image.bits());
    // At four bytes a pixel the rows have no padding, so the image fills as one array.
    const quint32 *end = pixel + qsizetype(runs.width) * runs.height;
    for (int i = 0; i < runs.count; ++i) {
        // Checked before the fill, so a run too long never writes past the image.
        if (end - pixel < runs.lengths[i])
            return {};
        pixel = std::fill_n(pixel, runs.lengths[i], runs.pixels[i]);
    }
    // Runs that end early are refused too, as the rest would be uninitialised.
    return pixel == end ? image : QImage();
}

QImage prerenderedSplashBanner(qreal devicePixelRatio)
{
    const PixelRuns runs = prerenderedSplashRuns(devicePixelRatio);
    return runs.count > 0 ? imageFromRuns(runs) : QImage();
}

QImage prerenderedPicture(int picture, QSize size)
{
    // The tables are kept by a single side, so only squares can match.
    if (size.width() != size.height())
        return {};
    const PixelRuns runs = prerenderedPictureRuns(picture, size.width());
    return runs.count > 0 ? imageFromRuns(runs) : QImage();
}

QImage prerenderedAboutPicture(int picture, qreal devicePixelRatio)
{
    const PixelRuns runs = prerenderedAboutRuns(picture, devicePixelRatio);
    return runs.count > 0 ? imageFromRuns(runs) : QImage();
}

namespace {

QPixmap preparedAboutPicture(AboutFormArt::Picture picture, qreal devicePixelRatio)
{
    const QImage prerendered = prerenderedAboutPicture(picture, devicePixelRatio);
    if (prerendered.isNull())
        return AboutFormArt::drawnPicture(picture, devicePixelRatio);
    QPixmap pixmap = QPixmap::fromImage(prerendered);
    // Without this, a picture for ratio 2 would show at twice its size.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace

namespace AboutFormArt {

QPixmap cartoonFigure(qreal devicePixelRatio)
{
    return preparedAboutPicture(Figure, devicePixelRatio);
}

QPixmap donateButton(qreal devicePixelRatio)
{
    return preparedAboutPicture(DonateButton, devicePixelRatio);
}

} // namespace AboutFormArt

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
