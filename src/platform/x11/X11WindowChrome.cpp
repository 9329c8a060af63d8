#include "platform/x11/X11WindowChrome.h"

#include "platform/x11/CompositorHints.h"
#include "platform/x11/X11Native.h"

#include <QBitmap>
#include <QRegion>
#include <QWindow>

#include <xcb/xcb.h>

void X11WindowChrome::floatOverDesktop(QWindow &window)
{
    // Window managers differ in what they make of a window's hints (title
    // bars, a minimum size, workspaces, focus on mapping); one they do not
    // handle at all is the same under each, and never on a taskbar.
    window.setFlags(window.flags() | Qt::X11BypassWindowManagerHint |
                    Qt::WindowDoesNotAcceptFocus);
    if (!window.findChild<CompositorHints *>(QString(), Qt::FindDirectChildrenOnly))
        new CompositorHints(window);
}

// Compositors take a window with an alpha channel to draw its own shadow
// (xcompmgr draws none for it); its white stays opaque until the colour key
// cuts it away.
bool X11WindowChrome::floatsWithAlphaChannel() const
{
    return true;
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
