#include "platform/posix/PosixSingleInstance.h"

#include "platform/posix/InstanceListener.h"
#include "platform/posix/LocalSocket.h"
#include "platform/posix/MessageFrame.h"
#include "platform/posix/RuntimeFolder.h"

#include <QUrl>

#include <sys/file.h>
#include <sys/socket.h>

#include <cerrno>
#include <fcntl.h>

namespace {

// Senders queue up here while the first instance is still starting.
constexpr int backlog = 64;

// Any name gives one plain file name: a slash or a leading dot cannot lead
// out of the folder or hide the file.
QByteArray fileStem(const QString &name)
{
    return QUrl::toPercentEncoding(name, " ", ".");
}

void sendAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the reader drops a frame cut short
        sent += n;
    }
}

} // namespace

PosixSingleInstance::PosixSingleInstance(std::optional<QByteArray> folder, const QString &name)
{
    if (!folder)
        return;
    const QByteArray stem = *folder + '/' + fileStem(name);
    m_lockPath = stem + ".lock";
    m_socketPath = stem + ".socket";
}

PosixSingleInstance::~PosixSingleInstance() = default;

SingleInstance::Claim PosixSingleInstance::claim()
{
    m_listener.reset();
    m_listening.reset();
    m_lock.reset();
    if (!m_lockPath)
        return Claim::Unavailable;
    UniqueFd lock(::open(m_lockPath->constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                         S_IRUSR | S_IWUSR));
    if (!lock.valid())
        return Claim::Unavailable;
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Claim::TakenByOther : Claim::Unavailable;
    m_lock = std::move(lock);
    // Holding the lock, we are the only one who may replace the socket file.
    m_listening = LocalSocket::listen(*m_socketPath, backlog);
    return Claim::Held;
}

void PosixSingleInstance::send(const QByteArray &message)
{
    if (!m_socketPath)
        return;
    const UniqueFd fd = LocalSocket::connect(*m_socketPath);
    if (!fd.valid())
        return;
    // Too long for a message, it goes as the empty text rather than not at all.
    const bool fits = message.size() <= MessageFrame::maxMessageSize;
    sendAll(fd.get(), MessageFrame::encode(fits ? message : QByteArray()));
}

void PosixSingleInstance::startReceiving()
{
    if (!m_listening.valid() || m_listener)
        return;
    m_listener = std::make_unique<InstanceListener>(std::move(m_listening));
    connect(m_listener.get(), &InstanceListener::messageReceived, this,
            &SingleInstance::messageReceived);
}

std::unique_ptr<SingleInstance> createSingleInstance(const QString &name)
{
    auto folder = privateRuntimeFolder(qgetenv("XDG_RUNTIME_DIR"), QByteArrayLiteral("/tmp"));
    return std::make_unique<PosixSingleInstance>(std::move(folder), name);
}
