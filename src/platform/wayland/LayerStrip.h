#pragma once

#include "platform/ScreenPlace.h"

#include <QImage>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class ShmBuffer;
class WaylandConnection;
struct wl_compositor;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

// A picture of the program's own on the compositor's top layer
// (zwlr_layer_shell_v1): above ordinary windows, never taking the keyboard,
// with an empty input region, so that every click goes to whatever lies
// below, and placed by the compositor inside the part of the output that
// panels leave free. Drawn from two buffers in turn, each reused once the
// compositor has released it.
class LayerStrip final {
public:
    // Null when the compositor offers no layer shell.
    static std::unique_ptr<LayerStrip> create(std::shared_ptr<WaylandConnection> connection);
    ~LayerStrip();
    LayerStrip(const LayerStrip &) = delete;
    LayerStrip &operator=(const LayerStrip &) = delete;

    // Where the strip goes from the next picture on; until the first place
    // is given, it is centred.
    void setPlace(const ScreenPlace &place);
    // Shows `picture`: premultiplied ARGB in the toolkit's device pixels
    // (its devicePixelRatio saying how many to a toolkit pixel), fully
    // transparent where the desktop shows through.
    void show(const QImage &picture);

private:
    LayerStrip(std::shared_ptr<WaylandConnection> connection, wl_compositor *compositor,
               std::uint32_t compositorVersion, wl_shm *shm, zwlr_layer_shell_v1 *shell);
    void createSurface();
    void destroySurface();
    void applyPlace();
    QPoint leadingPad() const;
    QSize surfaceSize() const;
    void present();
    void commit();
    ShmBuffer *freeBuffer(QSize size);
    static void onConfigure(void *data, zwlr_layer_surface_v1 *layer, std::uint32_t serial,
                            std::uint32_t width, std::uint32_t height);
    static void onClosed(void *data, zwlr_layer_surface_v1 *layer);

    std::shared_ptr<WaylandConnection> m_connection;
    wl_compositor *m_compositor;
    std::uint32_t m_compositorVersion;
    wl_shm *m_shm;
    zwlr_layer_shell_v1 *m_shell;
    wl_surface *m_surface = nullptr;
    zwlr_layer_surface_v1 *m_layer = nullptr;
    bool m_configured = false;
    ScreenPlace m_place{Qt::AlignCenter, {}};
    QImage m_picture;
    std::vector<std::unique_ptr<ShmBuffer>> m_buffers;
    QTimer m_retry;
};
