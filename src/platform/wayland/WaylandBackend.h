#pragma once

#include "platform/x11/X11Backend.h"

#include <QByteArray>

#include <optional>

// A Wayland session. The program itself runs on XWayland, as on X11, and
// takes the compositor's own protocols wherever it offers what a piece needs
// (useWaylandPieces). One instance per user and compositor, whichever X
// display the start is given.
class WaylandBackend final : public X11Backend {
public:
    // `socket`: the compositor's listening socket.
    explicit WaylandBackend(QByteArray socket);

    std::unique_ptr<Platform> createPlatform() const override;
    std::unique_ptr<SingleInstance> createSingleInstance(const QString &name, int argc,
                                                         char *const *argv) const override;

    // The socket WAYLAND_DISPLAY names (in XDG_RUNTIME_DIR unless it is a
    // full path) when a compositor accepts connections on it; nothing
    // outside a Wayland session.
    static std::optional<QByteArray> answeringSocket();

private:
    QByteArray m_socket;
};
