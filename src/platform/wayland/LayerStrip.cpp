#include "platform/wayland/LayerStrip.h"

#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/WaylandConnection.h"

#include <QPainter>
#include <QtMath>

#include <wayland-client.h>

// The protocol names an argument `namespace`, a keyword in C++.
#define namespace layerNamespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

namespace {

constexpr std::uint32_t noKeyboard = 0;

// The anchor of one axis, and the margin that goes with it: an axis with
// no edge, or both, is centred, and a margin there would count for nothing.
void anchorAxis(Qt::Alignment alignment, Qt::Alignment start, Qt::Alignment end,
                std::uint32_t startAnchor, std::uint32_t endAnchor, std::uint32_t &anchor,
                int &startMargin, int &endMargin)
{
    const bool atStart = alignment & start;
    const bool atEnd = alignment & end;
    if (atStart && !atEnd) {
        anchor |= startAnchor;
        endMargin = 0;
    } else if (atEnd && !atStart) {
        anchor |= endAnchor;
        startMargin = 0;
    } else {
        startMargin = endMargin = 0;
    }
}

} // namespace

std::unique_ptr<LayerStrip> LayerStrip::create(std::shared_ptr<WaylandConnection> connection)
{
    if (!connection || !connection->offers(zwlr_layer_shell_v1_interface.name) ||
        !connection->offers(wl_compositor_interface.name) ||
        !connection->offers(wl_shm_interface.name))
        return nullptr;
    std::uint32_t compositorVersion = 0;
    auto *compositor = static_cast<wl_compositor *>(
        connection->bind(wl_compositor_interface, 4, &compositorVersion));
    auto *shm = static_cast<wl_shm *>(connection->bind(wl_shm_interface, 1));
    auto *shell = static_cast<zwlr_layer_shell_v1 *>(
        connection->bind(zwlr_layer_shell_v1_interface, 1));
    return std::unique_ptr<LayerStrip>(
        new LayerStrip(std::move(connection), compositor, compositorVersion, shm, shell));
}

LayerStrip::LayerStrip(std::shared_ptr<WaylandConnection> connection, wl_compositor *compositor,
                       std::uint32_t compositorVersion, wl_shm *shm, zwlr_layer_shell_v1 *shell)
    : m_connection(std::move(connection)), m_compositor(compositor),
      m_compositorVersion(compositorVersion), m_shm(shm), m_shell(shell)
{
    // A compositor that closed the surface (its output went away) gets a new one.
    m_retry.setSingleShot(true);
    m_retry.setInterval(1000);
    QObject::connect(&m_retry, &QTimer::timeout, [this] {
        if (!m_layer && !m_picture.isNull())
            createSurface();
    });
}

LayerStrip::~LayerStrip()
{
    destroySurface();
    m_buffers.clear();
    // Version 1 of these has no destroy request: only our side goes.
    wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_shell));
    wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_shm));
    wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_compositor));
}

void LayerStrip::setPlace(const ScreenPlace &place)
{
    m_place = place;
}

void LayerStrip::show(const QImage &picture)
{
    m_picture = picture;
    if (!m_layer)
        createSurface();
    else
        present();
}

void LayerStrip::createSurface()
{
    static const zwlr_layer_surface_v1_listener listener = {&LayerStrip::onConfigure,
                                                            &LayerStrip::onClosed};
    m_surface = wl_compositor_create_surface(m_compositor);
    // An empty input region: every click passes to what lies below.
    wl_region *nothing = wl_compositor_create_region(m_compositor);
    wl_surface_set_input_region(m_surface, nothing);
    wl_region_destroy(nothing);
    // No output named: the compositor puts it on the output it thinks best.
    m_layer = zwlr_layer_shell_v1_get_layer_surface(m_shell, m_surface, nullptr,
                                                    ZWLR_LAYER_SHELL_V1_LAYER_TOP, "kelvo-led");
    zwlr_layer_surface_v1_add_listener(m_layer, &listener, this);
    zwlr_layer_surface_v1_set_keyboard_interactivity(m_layer, noKeyboard);
    applyPlace();
    // The first commit carries no picture; the compositor answers with a
    // configure, and the picture follows it.
    commit();
}

// Sent at once: a loop that never waits (a nested one that only polls)
// would hold it back until it does.
void LayerStrip::commit()
{
    wl_surface_commit(m_surface);
    wl_display_flush(m_connection->display());
}

void LayerStrip::destroySurface()
{
    if (m_layer)
        zwlr_layer_surface_v1_destroy(m_layer);
    if (m_surface)
        wl_surface_destroy(m_surface);
    m_layer = nullptr;
    m_surface = nullptr;
    m_configured = false;
}

void LayerStrip::applyPlace()
{
    // The margins are the toolkit's pixels, as the X strip's are; XWayland
    // shows each device pixel as one of the compositor's.
    const qreal ratio = m_picture.isNull() ? 1.0 : m_picture.devicePixelRatio();
    std::uint32_t anchor = 0;
    int left = qRound(m_place.margins.left() * ratio);
    int top = qRound(m_place.margins.top() * ratio);
    int right = qRound(m_place.margins.right() * ratio);
    int bottom = qRound(m_place.margins.bottom() * ratio);
    anchorAxis(m_place.alignment, Qt::AlignLeft, Qt::AlignRight, ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT,
               ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT, anchor, left, right);
    anchorAxis(m_place.alignment, Qt::AlignTop, Qt::AlignBottom, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP,
               ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM, anchor, top, bottom);
    zwlr_layer_surface_v1_set_anchor(m_layer, anchor);
    zwlr_layer_surface_v1_set_margin(m_layer, top, right, bottom, left);
    const QSize size = surfaceSize();
    zwlr_layer_surface_v1_set_size(m_layer, std::uint32_t(size.width()),
                                   std::uint32_t(size.height()));
}

// Compositors centre a surface at A / 2 - W / 2 (sway, the strip's own rule)
// or at (A - W) / 2 (KWin): for an odd W they part by a pixel. A transparent
// pixel before an odd size on a centred axis gives the strip's place on both.
QPoint LayerStrip::leadingPad() const
{
    const QSize picture = m_picture.size();
    auto pad = [this](Qt::Alignment start, Qt::Alignment end, int size) {
        const bool centred = bool(m_place.alignment & start) == bool(m_place.alignment & end);
        return centred && size % 2 ? 1 : 0;
    };
    return QPoint(pad(Qt::AlignLeft, Qt::AlignRight, picture.width()),
                  pad(Qt::AlignTop, Qt::AlignBottom, picture.height()));
}

QSize LayerStrip::surfaceSize() const
{
    const QSize picture = m_picture.size();
    const QPoint pad = leadingPad();
    return QSize(std::max(1, picture.width() + pad.x()), std::max(1, picture.height() + pad.y()));
}

void LayerStrip::present()
{
    if (!m_configured || m_picture.isNull())
        return;
    // One device pixel of the picture to a surface pixel, as XWayland shows
    // the toolkit's windows: the strip looks as the X strip would.
    QImage picture(surfaceSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        QImage devicePixels = m_picture;
        devicePixels.setDevicePixelRatio(1.0);
        painter.drawImage(leadingPad(), devicePixels);
    }
    ShmBuffer *buffer = freeBuffer(picture.size());
    if (!buffer)
        return;
    buffer->draw(picture);
    applyPlace();
    wl_surface_attach(m_surface, buffer->handOver(), 0, 0);
    if (m_compositorVersion >= 4)
        wl_surface_damage_buffer(m_surface, 0, 0, INT32_MAX, INT32_MAX);
    else
        wl_surface_damage(m_surface, 0, 0, INT32_MAX, INT32_MAX);
    commit();
}

// A released buffer of the right size, else a new one: with the compositor
// holding the one on screen, two take turns.
ShmBuffer *LayerStrip::freeBuffer(QSize size)
{
    std::erase_if(m_buffers, [size](const std::unique_ptr<ShmBuffer> &buffer) {
        return !buffer->busy() && buffer->size() != size;
    });
    for (const auto &buffer : m_buffers) {
        if (!buffer->busy())
            return buffer.get();
    }
    std::unique_ptr<ShmBuffer> buffer = ShmBuffer::create(*m_shm, size);
    if (!buffer)
        return nullptr;
    m_buffers.push_back(std::move(buffer));
    return m_buffers.back().get();
}

void LayerStrip::onConfigure(void *data, zwlr_layer_surface_v1 *layer, std::uint32_t serial,
                             std::uint32_t, std::uint32_t)
{
    auto *strip = static_cast<LayerStrip *>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // Later configures answer our own changes, which carry their picture.
    if (strip->m_configured)
        return;
    strip->m_configured = true;
    strip->present();
}

void LayerStrip::onClosed(void *data, zwlr_layer_surface_v1 *)
{
    auto *strip = static_cast<LayerStrip *>(data);
    strip->destroySurface();
    strip->m_retry.start();
}
