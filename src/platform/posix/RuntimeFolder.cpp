#include "platform/posix/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

bool isPrivateFolder(const QByteArray &path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::optional<QByteArray> privateRuntimeFolder(const QByteArray &xdgRuntimeDir,
                                               const QByteArray &fallbackBase)
{
    if (xdgRuntimeDir.startsWith('/') && isPrivateFolder(xdgRuntimeDir))
        return xdgRuntimeDir;

    const QByteArray fallback = fallbackBase + "/kelvo-led-" + QByteArray::number(::geteuid());
    // An existing folder is checked below like a new one: whoever made it
    // must be us, and it must be closed to everybody else.
    ::mkdir(fallback.constData(), 0700);
    if (isPrivateFolder(fallback))
        return fallback;
    return std::nullopt;
}
