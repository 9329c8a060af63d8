// A panel of the test's own on a compositor with a layer shell: a strip of
// one colour across the top of the output that reserves its height
// (an exclusive zone), as desktop panels do.
//   kelvo_wl_panel HEIGHT
// Prints "ready" once the compositor shows it; runs until it is killed.
#include <wayland-client.h>

// The protocol header uses "namespace" as a parameter name, which C++ reserves, so the word is
// swapped for another while that header is read. The macro is removed straight after, because the
// anonymous namespace below needs the real keyword.
#define namespace layerNamespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// These stay null until onGlobal binds them; main checks the three globals after its first
// roundtrip and gives up if one is still null.
wl_compositor *compositor = nullptr;
wl_shm *shm = nullptr;
zwlr_layer_shell_v1 *shell = nullptr;
wl_surface *surface = nullptr;
// Set once the first buffer is committed. It ends main's first dispatch loop and stops later
// configures from drawing again.
bool shown = false;

void onGlobal(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        shell = static_cast<zwlr_layer_shell_v1 *>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
}

void onGlobalRemove(void *, wl_registry *, uint32_t) {}

void onConfigure(void *, zwlr_layer_surface_v1 *layer, uint32_t serial, uint32_t width, uint32_t height)
{
    // The acknowledgement has to come before the commit that attaches a buffer, otherwise the
    // compositor treats that commit as a protocol error.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // A configure with a zero side leaves shown false, so main goes on waiting for a usable size.
    if (shown || width == 0 || height == 0)
        return;
    // Four bytes a pixel: a configure of 1920 by 30 gives a stride of 7680, 230400 bytes and 57600
    // pixels to fill.
    const int stride = int(width) * 4;
    const int bytes = stride * int(height);
    const int fd = memfd_create("kelvo-test-panel", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, bytes) != 0)
        std::exit(1);
    auto *pixels = static_cast<uint32_t *>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    for (int i = 0; i < bytes / 4; ++i)
        pixels[i] = 0xff20a040;
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, bytes);
    wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, int(width), int(height), stride,
                                                  WL_SHM_FORMAT_ARGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
    // request was queued, so both can go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, int(width), int(height));
    wl_surface_commit(surface);
    shown = true;
}

void onClosed(void *, zwlr_layer_surface_v1 *)
{
    std::exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    // A missing, surplus or non-numeric argument becomes 0 and ends in the usage message below.
    const int height = argc == 2 ? std::atoi(argv[1]) : 0;
    wl_display *display = wl_display_connect(nullptr);
    if (height <= 0 || !display) {
        std::fprintf(stderr, "usage: kelvo_wl_panel HEIGHT, in a Wayland session\n");
        return 2;
    }
    static const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!compositor || !shm || !shell) {
        std::fprintf(stderr, "kelvo_wl_panel: the compositor has no layer shell\n");
        return 2;
    }
    surface = wl_compositor_create_surface(compositor);
    zwlr_layer_surface_v1 *layer = zwlr_layer_shell_v1_get_layer_surface(
        shell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_TOP, "kelvo-test-panel");
    static const zwlr_layer_surface_v1_listener layerListener = {onConfigure, onClosed};
    zwlr_layer_surface_v1_add_listener(layer, &layerListener, nullptr);
    zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Width 0 leaves the width to the compositor, which the protocol allows only because the
    // surface is anchored to both left and right.
    zwlr_layer_surface_v1_set_size(layer, 0, uint32_t(height));
    zwlr_layer_surface_v1_set_exclusive_zone(layer, height);
    // This first commit carries no buffer: it asks for the configure event, and onConfigure
    // attaches the picture in reply.
    wl_surface_commit(surface);
    while (!shown && wl_display_dispatch(display) >= 0) {
    }
    // Sends the commit made in onConfigure and waits until the compositor has processed it, so
    // that "ready" is not printed too early.
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
