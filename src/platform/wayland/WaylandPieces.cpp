#include "platform/wayland/WaylandPieces.h"

#include "platform/Platform.h"
#include "platform/wayland/WaylandConnection.h"

void useWaylandPieces(Platform &platform)
{
    const std::shared_ptr<WaylandConnection> wayland = WaylandConnection::connectToSession();
    if (!wayland)
        return;
    // Each Wayland piece keeps the connection alive as long as it is used;
    // one that finds its protocols missing leaves the X11 piece in place.
    static_cast<void>(platform);
}
