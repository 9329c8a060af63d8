#include "platform/posix/PosixBackend.h"

#include "platform/posix/IconvCp949Decoder.h"
#include "platform/posix/PosixFileAccess.h"
#include "platform/posix/PosixTerminationRequests.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool PosixBackend::openMissingStandardStreams() const
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open by now, so this takes the lowest free
        // descriptor: the missing one. Inherited, as standard streams are.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened != fd) {
            if (opened >= 0)
                ::close(opened);
            return false;
        }
    }
    return true;
}

std::unique_ptr<TerminationRequests> PosixBackend::createTerminationRequests() const
{
    return std::make_unique<PosixTerminationRequests>();
}

std::unique_ptr<FileAccess> PosixBackend::createFileAccess() const
{
    return std::make_unique<PosixFileAccess>();
}

std::unique_ptr<Cp949Decoder> PosixBackend::createCp949Decoder() const
{
    return std::make_unique<IconvCp949Decoder>();
}

// From the kernel, so that it works before the application object exists.
QString PosixBackend::programFilePath() const
{
    QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (path.isEmpty())
        return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // A program file replaced while it runs (an upgrade) reads as deleted;
    // the new file lies at the same path.
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted) && !QFileInfo::exists(path))
        path.chop(deleted.size());
    return path;
}
