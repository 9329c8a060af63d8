#include "platform/posix/LocalSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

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

UniqueFd newSocket()
{
    return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

} // namespace

namespace LocalSocket {

UniqueFd listen(const QByteArray &path, int backlog)
{
    const auto address = addressOf(path);
    if (!address)
        return {};
    UniqueFd fd = newSocket();
    if (!fd.valid())
        return {};
    // Linux gives the socket file that bind() creates the mode of the socket
    // itself, so the file is never open to others, not even for a moment.
    if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0)
        return {};
    ::unlink(path.constData());
    const auto *raw = reinterpret_cast<const sockaddr *>(&*address);
    if (::bind(fd.get(), raw, sizeof *address) != 0 || ::listen(fd.get(), backlog) != 0)
        return {};
    return fd;
}

UniqueFd connect(const QByteArray &path)
{
    const auto address = addressOf(path);
    if (!address)
        return {};
    UniqueFd fd = newSocket();
    if (!fd.valid())
        return {};
    // A full backlog gives EAGAIN instead of a wait: the message is lost.
    const auto *raw = reinterpret_cast<const sockaddr *>(&*address);
    if (::connect(fd.get(), raw, sizeof *address) != 0 || !peerIsSameUser(fd.get()))
        return {};
    return fd;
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
