#include "platform/wayland/WaylandBackend.h"

#include "platform/Platform.h"
#include "platform/posix/UniqueFd.h"
#include "platform/wayland/WaylandPieces.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstdlib>
#include <cstring>

WaylandBackend::WaylandBackend(QByteArray socket) : m_socket(std::move(socket)) {}

std::unique_ptr<Platform> WaylandBackend::createPlatform() const
{
    std::unique_ptr<Platform> platform = X11Backend::createPlatform();
    useWaylandPieces(*platform);
    return platform;
}

// The session is the compositor's socket file, however its path is spelt.
std::unique_ptr<SingleInstance> WaylandBackend::createSingleInstance(const QString &name, int,
                                                                     char *const *) const
{
    struct stat socket {};
    const QByteArray session =
        ::stat(m_socket.constData(), &socket) == 0
            ? "wayland:" + QByteArray::number(quint64(socket.st_dev)) + ':' +
                  QByteArray::number(quint64(socket.st_ino))
            : "wayland:" + m_socket;
    return createScopedInstance(name, session);
}

// Connects and leaves at once, without a word of the protocol: the
// compositor forgets such a client as soon as it sees it go.
std::optional<QByteArray> WaylandBackend::answeringSocket()
{
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return std::nullopt;
    const QByteArray path = name.startsWith('/') ? name : qgetenv("XDG_RUNTIME_DIR") + '/' + name;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid() ||
        ::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return std::nullopt;
    return path;
}

// A Wayland session where its compositor answers; X11 otherwise.
std::shared_ptr<Backend> chooseBackend()
{
    if (std::optional<QByteArray> socket = WaylandBackend::answeringSocket())
        return std::make_shared<WaylandBackend>(std::move(*socket));
    return std::make_shared<X11Backend>();
}
