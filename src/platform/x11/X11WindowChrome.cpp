#include "platform/x11/X11WindowChrome.h"

#include "platform/x11/SkipTaskbarKeeper.h"
#include "platform/x11/X11Native.h"

#include <QBitmap>
#include <QRegion>
#include <QWindow>

#include <xcb/xcb.h>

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
    // The mask is in logical pixels; a picture taken in device pixels (a
    // grab on a scaled screen) is brought back to its logical size first.
    QImage picture = content;
    if (picture.devicePixelRatio() != 1.0) {
        picture = picture.scaled(picture.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio,
                                 Qt::FastTransformation);
        picture.setDevicePixelRatio(1.0);
    }
    // MaskInColor: the pixels of the key colour are the ones cut away.
    window.setMask(QRegion(QBitmap::fromImage(picture.createMaskFromColor(key, Qt::MaskInColor))));
    // Qt sends the shape request only when it next talks to the server,
    // which from a timer may be long after.
    xcb_flush(x11Connection());
}
