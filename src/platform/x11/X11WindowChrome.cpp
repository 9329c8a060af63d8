#include "platform/x11/X11WindowChrome.h"

#include "platform/SeeThroughPicture.h"
#include "platform/x11/CompositorHints.h"
#include "platform/x11/ShapeKeeper.h"
#include "platform/x11/StackKeeper.h"
#include "platform/x11/X11Native.h"

#include <QBitmap>
#include <QRegion>
#include <QWindow>

X11WindowChrome::X11WindowChrome(SeeThrough seeThrough) : m_seeThrough(seeThrough) {}

QList<Qt::WidgetAttribute> X11WindowChrome::floatingWidgetAttributes() const
{
    // An alpha channel in the window's visual, which is fixed as the window
    // is created: xcompmgr's client-side shadows spare only such windows.
    // (With -C it also spares docks, but it reads the type only as the
    // window is created, before the toolkit writes it.)
    return {Qt::WA_TranslucentBackground};
}

void X11WindowChrome::floatOverDesktop(QWindow &window)
{
    // Window managers differ in what they make of a window's hints (title
    // bars, a minimum size, workspaces, focus on mapping); one they do not
    // handle at all is the same under each, and never on a taskbar.
    window.setFlags(window.flags() | Qt::X11BypassWindowManagerHint |
                    Qt::WindowDoesNotAcceptFocus);
    if (!window.findChild<CompositorHints *>(QString(), Qt::FindDirectChildrenOnly))
        new CompositorHints(window);
    if (!window.findChild<StackKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        new StackKeeper(window);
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
    if (m_seeThrough == SeeThrough::ShapeAndTransparentPixels)
        keeper->setShape(shape, seeThroughPicture(picture, key));
    else
        keeper->setShape(shape);
}
