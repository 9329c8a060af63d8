#include "platform/wayland/WaylandPieces.h"

#include "platform/Platform.h"
#include "platform/wayland/KernelLeds.h"
#include "platform/wayland/LayerShellWindowChrome.h"
#include "platform/wayland/LayerStrip.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "platform/x11/X11WindowChrome.h"

void useWaylandPieces(Platform &platform)
{
    const std::shared_ptr<WaylandConnection> wayland = WaylandConnection::connectToSession();
    if (!wayland)
        return;
    // Each Wayland piece keeps the connection alive as long as it is used;
    // one that finds its protocols missing leaves the X11 piece in place.
    platform.keyboard = std::make_unique<WaylandKeyboard>(wayland, std::move(platform.keyboard),
                                                          std::make_unique<KernelLeds>());
    if (auto strip = LayerStrip::create(wayland))
        platform.windows =
            std::make_unique<LayerShellWindowChrome>(std::move(platform.windows), std::move(strip));
    else
        // The strip stays on XWayland, where a compositor may draw it whole.
        platform.windows = std::make_unique<X11WindowChrome>(
            X11WindowChrome::SeeThrough::ShapeAndTransparentPixels);
}
