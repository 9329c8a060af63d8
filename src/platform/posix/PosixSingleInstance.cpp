#include "platform/posix/PosixSingleInstance.h"

#include "platform/posix/FileWatch.h"
#include "platform/posix/InstanceListener.h"
#include "platform/posix/LocalSocket.h"
#include "platform/posix/MessageFrame.h"
#include "platform/posix/RuntimeFolder.h"

#include <QUrl>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <fcntl.h>

namespace {

// Senders queue up here while the first instance is still starting.
constexpr int backlog = 64;

// Any name gives one plain file name: a slash or a leading dot cannot lead
// out of the folder or hide the file.
QByteArray fileStem(const QString &name)
{
    return QUrl::toPercentEncoding(name, " :", ".");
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

// The lock file, opened (made when missing) and locked, or invalid. It
// carries the sticky bit, which asks cleaners of the runtime folder to leave
// it alone.
UniqueFd lockedFile(const QByteArray &path, bool *takenByOther = nullptr)
{
    UniqueFd lock(::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                         S_IRUSR | S_IWUSR));
    if (!lock.valid())
        return {};
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (takenByOther)
            *takenByOther = errno == EWOULDBLOCK;
        return {};
    }
    ::fchmod(lock.get(), S_ISVTX | S_IRUSR | S_IWUSR);
    return lock;
}

bool pathNamesFile(const QByteArray &path, int fd)
{
    struct stat named {}, open {};
    return ::lstat(path.constData(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool isSocket(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

PosixSingleInstance::PosixSingleInstance(std::optional<QByteArray> folder, const QString &name)
{
    if (!folder)
        return;
    m_folder = folder;
    const QByteArray stem = *folder + '/' + fileStem(name);
    m_lockPath = stem + ".lock";
    m_socketPath = stem + ".socket";
}

PosixSingleInstance::~PosixSingleInstance() = default;

SingleInstance::Claim PosixSingleInstance::claim()
{
    m_watcher.reset();
    m_listener.reset();
    m_listening.reset();
    m_lock.reset();
    if (!m_lockPath)
        return Claim::Unavailable;
    bool takenByOther = false;
    m_lock = lockedFile(*m_lockPath, &takenByOther);
    if (!m_lock.valid())
        return takenByOther ? Claim::TakenByOther : Claim::Unavailable;
    listen();
    return Claim::Held;
}

// Holding the lock, we are the only one who may replace the socket file.
void PosixSingleInstance::listen()
{
    m_listening = LocalSocket::listen(*m_socketPath, backlog);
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
    receiveOn(std::move(m_listening));
    m_watcher = std::make_unique<FileWatch>();
    connect(m_watcher.get(), &FileWatch::changed, this, &PosixSingleInstance::restoreDeletedFiles);
    watchFiles();
}

void PosixSingleInstance::receiveOn(UniqueFd listening)
{
    m_listener = std::make_unique<InstanceListener>(std::move(listening));
    connect(m_listener.get(), &InstanceListener::messageReceived, this,
            &SingleInstance::messageReceived);
}

// Connections that wait on a deleted socket are lost with it; the senders
// of those have given up already.
void PosixSingleInstance::restoreDeletedFiles()
{
    if (!m_lock.valid())
        return;
    if (!pathNamesFile(*m_lockPath, m_lock.get()) && !relock()) {
        m_watcher.reset();
        return;
    }
    if (!isSocket(*m_socketPath)) {
        listen();
        if (m_listening.valid())
            receiveOn(std::move(m_listening));
    }
    watchFiles();
}

// Another start may have taken the name in the moment the file was gone;
// then it is the holder from now on.
bool PosixSingleInstance::relock()
{
    if (!isPrivateFolder(*m_folder) && (::mkdir(m_folder->constData(), 0700) != 0 ||
                                        !isPrivateFolder(*m_folder)))
        return false;
    UniqueFd lock = lockedFile(*m_lockPath);
    if (!lock.valid())
        return false;
    m_lock = std::move(lock);
    return true;
}

// The files as they are now: made anew, they are other files to watch.
void PosixSingleInstance::watchFiles()
{
    m_watcher->watch(*m_lockPath);
    m_watcher->watch(*m_socketPath);
}
