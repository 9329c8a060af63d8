#include "platform/posix/LocalSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace {

std::optional<sockaddr_un> addressOf(const QByteArray &path)
{
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

// A new socket and the address it is to bind or connect to.
struct Endpoint {
    UniqueFd fd;
    sockaddr_un address;

    const sockaddr *raw() const { return reinterpret_cast<const sockaddr *>(&address); }
};

std::optional<Endpoint> endpointFor(const QByteArray &path)
{
    const auto address = addressOf(path);
    if (!address)
        return std::nullopt;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid())
        return std::nullopt;
    return Endpoint{std::move(fd), *address};
}

} // namespace

namespace LocalSocket {

UniqueFd listen(const QByteArray &path, int backlog)
{
    std::optional<Endpoint> endpoint = endpointFor(path);
    if (!endpoint)
        return {};
    const int fd = endpoint->fd.get();
    // Linux gives the socket file that bind() creates the mode of the socket
    // itself, so the file is never open to others, not even for a moment.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        return {};
    ::unlink(path.constData());
    if (::bind(fd, endpoint->raw(), sizeof endpoint->address) != 0 || ::listen(fd, backlog) != 0)
        return {};
    return std::move(endpoint->fd);
}

UniqueFd connect(const QByteArray &path)
{
    std::optional<Endpoint> endpoint = endpointFor(path);
    if (!endpoint)
        return {};
    const int fd = endpoint->fd.get();
    // A full backlog gives EAGAIN instead of a wait: the message is lost.
    if (::connect(fd, endpoint->raw(), sizeof endpoint->address) != 0 || !peerIsSameUser(fd))
        return {};
    return std::move(endpoint->fd);
}

UniqueFd accept(int listening)
{
    for (;;) {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0 || (errno != EINTR && errno != ECONNABORTED))
            return UniqueFd(fd);
    }
}

bool peerIsSameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

} // namespace LocalSocket
