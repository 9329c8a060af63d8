#include "platform/posix/FileWatch.h"

#include <sys/inotify.h>

#include <cerrno>

FileWatch::FileWatch() : m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (!m_inotify.valid())
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_inotify.get(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &FileWatch::readEvents);
}

FileWatch::~FileWatch() = default;

// The watch of a file that is gone ends by itself once nothing holds it.
void FileWatch::watch(const QByteArray &path)
{
    if (m_inotify.valid())
        ::inotify_add_watch(m_inotify.get(), path.constData(),
                            IN_ATTRIB | IN_MODIFY | IN_MOVE_SELF | IN_DELETE_SELF);
}

// Which file and what happened do not matter to the listener: one signal
// for all that has come in.
void FileWatch::readEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(m_inotify.get(), buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (any)
        emit changed();
}
