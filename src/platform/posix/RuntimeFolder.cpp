#include "platform/posix/RuntimeFolder.h"

#include <QUrl>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

// Made when missing; an existing folder is checked like a new one: whoever
// made it must be us, and it must be closed to everybody else.
std::optional<QByteArray> madePrivate(const QByteArray &folder)
{
    ::mkdir(folder.constData(), 0700);
    if (isPrivateFolder(folder))
        return folder;
    return std::nullopt;
}

QByteArray homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return home;
    const passwd *entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? QByteArray(entry->pw_dir) : QByteArray();
}

QByteArray hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

bool isPrivateFolder(const QByteArray &path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::optional<QByteArray> privateRuntimeFolder(const RuntimeFolderChoices &choices)
{
    if (choices.xdgRuntimeDir.startsWith('/') && isPrivateFolder(choices.xdgRuntimeDir))
        return choices.xdgRuntimeDir;
    if (choices.temporaryBase.startsWith('/')) {
        const QByteArray uid = QByteArray::number(::geteuid());
        if (auto folder = madePrivate(choices.temporaryBase + "/kelvo-led-" + uid))
            return folder;
    }
    // A folder in the home is one that no other user can take first. The
    // host is in its name, since a home may be shared between computers.
    if (choices.homeBase.startsWith('/')) {
        ::mkdir(choices.homeBase.constData(), 0700);
        const QByteArray host = QUrl::toPercentEncoding(QString::fromLocal8Bit(choices.hostName));
        return madePrivate(choices.homeBase + "/kelvo-led-" + host);
    }
    return std::nullopt;
}

RuntimeFolderChoices runtimeFolderChoices()
{
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    const QByteArray home = homeFolder();
    return {qgetenv("XDG_RUNTIME_DIR"), QByteArrayLiteral("/tmp"),
            cache.startsWith('/') ? cache : home.isEmpty() ? QByteArray() : home + "/.cache",
            hostName()};
}
