#include "platform/x11/X11WindowChrome.h"

#include "platform/x11/ShapeKeeper.h"
#include "platform/x11/SkipTaskbarKeeper.h"
#include "platform/x11/X11Native.h"

#include <QBitmap>
#include <QRegion>
#include <QWindow>

void X11WindowChrome::hideFromTaskbar(QWindow &window)
{
    window.winId(); // the state belongs to the native window: create it now
    auto *keeper = window.findChild<SkipTaskbarKeeper *>(QString(), Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new SkipTaskbarKeeper(window);
    keeper->apply();
}

void X11WindowChrome::applyColourKey(QWindow &window, const QImage &content, QRgb key)
{
    // The shape is in the window's device pixels, as the picture should be;
    // a picture at another resolution is brought to them first.
    const QSize devicePixels = (content.deviceIndependentSize() * window.devicePixelRatio()).toSize();
    QImage picture = content;
    if (picture.size() != devicePixels)
        picture = picture.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    picture.setDevicePixelRatio(1.0);
    // MaskInColor: the pixels of the key colour are the ones cut away.
    const QRegion shape(QBitmap::fromImage(picture.createMaskFromColor(key, Qt::MaskInColor)));
    auto *keeper = window.findChild<ShapeKeeper *>(QString(), Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new ShapeKeeper(window);
    keeper->setShape(shape);
}
