#include "platform/x11/ShapeKeeper.h"

#include "platform/x11/X11Native.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QTimer>
#include <QWindow>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {

// The depth of the window's visual; 0 when the server does not say.
std::uint8_t windowDepth(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t *reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const std::uint8_t depth = reply ? reply->depth : 0;
    std::free(reply);
    return depth;
}

// 32-bit pixels in the server's byte order (the toolkit's are the host's).
QImage inServerByteOrder(xcb_connection_t *connection, const QImage &pixels)
{
    const bool serverIsLittleEndian =
        xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (serverIsLittleEndian == (QSysInfo::ByteOrder == QSysInfo::LittleEndian))
        return pixels;
    QImage swapped = pixels;
    for (int y = 0; y < swapped.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(swapped.scanLine(y));
        std::transform(row, row + swapped.width(), row, [](quint32 pixel) { return qbswap(pixel); });
    }
    return swapped;
}

} // namespace

ShapeKeeper::ShapeKeeper(QWindow &window) : QObject(&window), window_(window)
{
    window.installEventFilter(this);
}

void ShapeKeeper::setShape(const QRegion &devicePixels, const QImage &pixels)
{
    // A lock key that changes colour seldom changes which pixels show: the
    // server keeps the shape it has, so the same one is not sent again. (The
    // pixels cut away stay transparent; the toolkit draws the ones inside.)
    const bool same = sent_ && devicePixels == shape_ && pixels.size() == pixels_.size();
    // The latest, for a window mapped again.
    pixels_ = pixels;
    if (same)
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
    drawPixels();
    // The input region follows the bounding one: what is cut away also
    // passes the mouse to the windows below.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(window_.winId()), 0,
                         0, static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    // Sent now: from a timer, Qt may not talk to the server again for long.
    xcb_flush(connection);
    sent_ = true;
}

void ShapeKeeper::drawPixels()
{
    xcb_connection_t *connection = x11Connection();
    const auto window = static_cast<xcb_window_t>(window_.winId());
    if (pixels_.isNull() || windowDepth(connection, window) != 32)
        return;
    // Drawing is clipped to the shape: unshaped for a moment (the new shape
    // follows in the same batch of requests), every pixel takes the picture.
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
    const QImage pixels = inServerByteOrder(connection, pixels_);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, 0, nullptr);
    // In bands of rows, each within the server's longest request.
    const std::uint32_t requestBytes = xcb_get_maximum_request_length(connection) * 4u;
    const auto rowBytes = static_cast<std::uint32_t>(pixels.bytesPerLine());
    const int bandRows =
        std::max(1, static_cast<int>((requestBytes - sizeof(xcb_put_image_request_t)) / rowBytes));
    for (int y = 0; y < pixels.height(); y += bandRows) {
        const int rows = std::min(bandRows, pixels.height() - y);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                      static_cast<std::uint16_t>(pixels.width()), static_cast<std::uint16_t>(rows),
                      0, static_cast<std::int16_t>(y), 0, 32,
                      rowBytes * static_cast<std::uint32_t>(rows), pixels.constScanLine(y));
    }
    xcb_free_gc(connection, gc);
}

bool ShapeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &window_)
        return false;
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated)
        apply();
    // A window mapped again gets new pixels, drawn only inside the shape;
    // those cut away are drawn once it is mapped, which follows the event.
    if (event->type() == QEvent::Show && !pixels_.isNull())
        QTimer::singleShot(0, this, [this] {
            if (window_.isVisible())
                apply();
        });
    return false;
}
