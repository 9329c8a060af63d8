#include "platform/x11/CompositorHints.h"

#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

CompositorHints::CompositorHints(QWindow &window) : QObject(&window), window_(window)
{
    window.installEventFilter(this);
    writeHints();
}

bool CompositorHints::eventFilter(QObject *watched, QEvent *event)
{
    // Both come before the window is mapped.
    const bool created = event->type() == QEvent::PlatformSurface &&
                         static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                             QPlatformSurfaceEvent::SurfaceCreated;
    if (watched == &window_ && (event->type() == QEvent::Show || created))
        writeHints();
    return false;
}

void CompositorHints::writeHints()
{
    using namespace X11Properties;
    const auto window = static_cast<std::uint32_t>(window_.winId());
    // The type compositors' rules most often draw without a shadow (picom's
    // usual ones); no window manager reads it on a window that bypasses it.
    write(window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, {atom("_NET_WM_WINDOW_TYPE_DOCK")});
    // picom and compton: no shadow for this window.
    write(window, atom("_COMPTON_SHADOW"), XCB_ATOM_CARDINAL, {0});
    xcb_flush(x11Connection());
}
