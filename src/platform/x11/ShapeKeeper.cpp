#include "platform/x11/ShapeKeeper.h"

#include "platform/x11/X11Native.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

ShapeKeeper::ShapeKeeper(QWindow &window) : QObject(&window), window_(window)
{
    window.installEventFilter(this);
}

void ShapeKeeper::setShape(const QRegion &devicePixels)
{
    shape_ = devicePixels;
    apply();
}

void ShapeKeeper::apply()
{
    std::vector<XRectangle> rectangles;
    rectangles.reserve(static_cast<std::size_t>(shape_.rectCount()));
    for (const QRect &rect : shape_) {
        rectangles.push_back({static_cast<short>(rect.x()), static_cast<short>(rect.y()),
                              static_cast<unsigned short>(rect.width()),
                              static_cast<unsigned short>(rect.height())});
    }
    Display *display = x11Display();
    // The input region follows the bounding one: what is cut away also
    // passes the mouse to the windows below.
    XShapeCombineRectangles(display, static_cast<Window>(window_.winId()), ShapeBounding, 0, 0,
                            rectangles.data(), static_cast<int>(rectangles.size()), ShapeSet,
                            Unsorted);
    // Sent now: from a timer, Qt may not talk to the server again for long.
    XFlush(display);
}

bool ShapeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &window_ && event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated)
        apply();
    return false;
}
