#include "platform/x11/ShapeKeeper.h"

#include "platform/x11/X11Native.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <vector>

#include <xcb/shape.h>
#include <xcb/xcb.h>

ShapeKeeper::ShapeKeeper(QWindow &window) : QObject(&window), window_(window)
{
    window.installEventFilter(this);
}

void ShapeKeeper::setShape(const QRegion &devicePixels)
{
    // A lock key that changes colour seldom changes which pixels show: the
    // server keeps the shape it has, so the same one is not sent again.
    if (sent_ && devicePixels == shape_)
        return;
    shape_ = devicePixels;
    apply();
}

void ShapeKeeper::apply()
{
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(static_cast<std::size_t>(shape_.rectCount()));
    for (const QRect &rect : shape_) {
        rectangles.push_back(
            {static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
             static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())});
    }
    xcb_connection_t *connection = x11Connection();
    // The input region follows the bounding one: what is cut away also
    // passes the mouse to the windows below.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(window_.winId()), 0,
                         0, static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    // Sent now: from a timer, Qt may not talk to the server again for long.
    xcb_flush(connection);
    sent_ = true;
}

bool ShapeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &window_ && event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated)
        apply();
    return false;
}
