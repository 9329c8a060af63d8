/*
 * Reads, saves and renames a settings file through POSIX calls. A save follows a symbolic link to
 * its target, writes a locked temporary file beside it and renames that over the target; when a
 * step of this fails, it rewrites the target in place. The lock ties saving to the removal of
 * leftovers, which deletes a temporary file only after taking that lock itself. Reading checks the
 * file type before and after opening, then gives readBounded a function that fetches the bytes.
 */
#include "platform/posix/PosixFileAccess.h"

#include "platform/BoundedRead.h"
#include "platform/posix/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("no file");
}

// pwrite may take fewer bytes than offered, so the loop goes on with the rest: of 10 bytes at
// offset 0 with 4 written, 6 remain for offset 4. Empty input succeeds without a call.
bool writeAll(int fd, QByteArrayView bytes, off_t offset)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), size_t(bytes.size()), offset);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
        offset += written;
    }
    return true;
}

// Inode numbers repeat across file systems, so the device must match as well.
bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file a save replaces: the target of a symbolic link, so that the link
// stays; the path itself when it is none or leads nowhere.
QByteArray savedFile(const QByteArray &path)
{
    struct stat link {};
    if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    // Given a null buffer, realpath allocates the result with malloc, hence free. It returns null
    // for a link that leads nowhere.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.constData(), nullptr),
                                                         &std::free);
    return resolved ? QByteArray(resolved.get()) : path;
}

QByteArray folderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    // "a.ini" gives ".", "/a.ini" gives "/" and "/etc/a.ini" gives "/etc".
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.first(slash);
}

QByteArray randomTag()
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tag(PosixFileAccess::temporaryTagLength, Qt::Uninitialized);
    // sizeof counts the terminating null, so one is taken off: the index runs from 0 to 61.
    for (char &c : tag)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return tag;
}

// The lock lasts while fd is open. The file is not deleted with this object; replaceAtomically
// renames or unlinks it.
struct Temporary {
    UniqueFd fd;
    QByteArray path;
};

// Created with the mode a new file gets, locked at once.
std::optional<Temporary> createTemporary(const QByteArray &file)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray path = file + PosixFileAccess::temporaryInfix + randomTag();
        UniqueFd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           0666));
        if (fd.valid()) {
            ::flock(fd.get(), LOCK_EX | LOCK_NB);
            return Temporary{std::move(fd), std::move(path)};
        }
        // O_EXCL refuses a name that exists, and only then can another tag help.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

void syncFolder(const QByteArray &folder)
{
    const UniqueFd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

bool replaceAtomically(const QByteArray &file, QByteArrayView bytes)
{
    std::optional<Temporary> temporary = createTemporary(file);
    if (!temporary)
        return false;
    const int fd = temporary->fd.get();
    struct stat old {};
    // The chain stops at the first failure, and its order matters: content and mode are complete
    // and synced before the rename makes them visible under the real name. An existing file passes
    // its permission bits on; without one, the mode from creation stays.
    const bool replaced = writeAll(fd, bytes, 0) &&
                          (::stat(file.constData(), &old) != 0 ||
                           ::fchmod(fd, old.st_mode & 07777) == 0) &&
                          ::fsync(fd) == 0 &&
                          ::rename(temporary->path.constData(), file.constData()) == 0;
    if (!replaced) {
        ::unlink(temporary->path.constData());
        return false;
    }
    // The rename is a change to the folder, so the folder needs its own sync to put it on disk.
    syncFolder(folderOf(file));
    return true;
}

// The safest order without a second file: room for the new length first, so
// that a full disk stops the save before it changes anything; the new bytes,
// padded with blanks to the old length; synced; then cut to the new length.
bool rewriteInPlace(const QByteArray &file, QByteArrayView bytes)
{
    // O_NONBLOCK keeps the open from waiting on a named pipe, which the type check then refuses.
    // Without O_CREAT, a missing file makes this fail.
    const UniqueFd fd(::open(file.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const off_t oldSize = info.st_size;
    const off_t newSize = off_t(bytes.size());
    if (newSize > oldSize && ::posix_fallocate(fd.get(), oldSize, newSize - oldSize) != 0)
        return false;
    QByteArray padded = bytes.toByteArray();
    // From 100 old bytes to 60 new ones, 40 blanks are added. A stop before the cut then leaves
    // blanks after the new text, not remains of the old.
    if (oldSize > newSize)
        padded.append(QByteArray(qsizetype(oldSize - newSize), ' '));
    return writeAll(fd.get(), padded, 0) && ::fsync(fd.get()) == 0 &&
           ::ftruncate(fd.get(), newSize) == 0 && ::fsync(fd.get()) == 0;
}

// For "a.ini" the prefix "a.ini.saving-" has 13 characters, so a match has 19. The characters of
// the tag are not examined.
bool isTemporaryName(const char *entry, const QByteArray &prefix)
{
    const qsizetype length = qsizetype(std::strlen(entry));
    return length == prefix.size() + PosixFileAccess::temporaryTagLength &&
           std::strncmp(entry, prefix.constData(), size_t(prefix.size())) == 0;
}

// A regular file of ours, with no other name, that no save holds.
void removeIfLeftOver(int folder, const char *entry)
{
    const UniqueFd fd(::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat open {}, named {};
    if (!fd.valid() || ::fstat(fd.get(), &open) != 0 || !S_ISREG(open.st_mode) ||
        open.st_uid != ::geteuid() || open.st_nlink != 1 ||
        ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // A save may have renamed the file between the open and the lock. The descriptor then refers
    // to the settings file itself, which `entry` no longer names, so nothing is deleted.
    if (::fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(open, named))
        ::unlinkat(folder, entry, 0);
}

} // namespace

FileAccess::Contents PosixFileAccess::read(const QString &path, qint64 maxSize)
{
    const QByteArray file = QFile::encodeName(path);
    Contents contents;
    // Takes its text from errno, so it must run before another call can change that.
    const auto failed = [&contents] {
        contents.status = Contents::Status::Failed;
        contents.detail = systemError(errno);
        return contents;
    };
    // Something that is no regular file is reported as what it is.
    const auto regular = [&contents](const struct stat &info) {
        if (S_ISREG(info.st_mode))
            return true;
        contents.status = Contents::Status::NotRegular;
        contents.detail = kindOf(info.st_mode);
        return false;
    };
    struct stat info {};
    // A missing file is no failure: the contents go back with their initial status.
    if (::stat(file.constData(), &info) != 0)
        return errno == ENOENT ? contents : failed();
    // Set only when owner, group and others all lack the write bit, as with mode 0444; it does not
    // tell whether this process may write.
    contents.noWriteBit = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (!regular(info))
        return contents;
    // Not blocking, and checked again once open: the file may have been
    // swapped for a named pipe in between.
    const UniqueFd fd(::open(file.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0)
        return failed();
    if (!regular(info))
        return contents;
    // Gives the bytes read, 0 at the end of the file, or nothing with the reason in `why`. A read
    // interrupted by a signal is repeated.
    const auto readSome = [&fd](char *buffer, qsizetype room,
                                QString &why) -> std::optional<qsizetype> {
        for (;;) {
            const ssize_t n = ::read(fd.get(), buffer, size_t(room));
            if (n >= 0)
                return qsizetype(n);
            if (errno != EINTR) {
                why = systemError(errno);
                return std::nullopt;
            }
        }
    };
    readBounded(contents, info.st_size, maxSize, readSome);
    return contents;
}

void PosixFileAccess::save(const QString &path, QByteArrayView bytes)
{
    const QByteArray file = savedFile(QFile::encodeName(path));
    if (!replaceAtomically(file, bytes))
        rewriteInPlace(file, bytes);
}

std::optional<QString> PosixFileAccess::rename(const QString &path, const QString &newPath)
{
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step, with no gap
    // between check and rename. Nothing returned means success.
    if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                    QFile::encodeName(newPath).constData(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    return systemError(errno);
}

void PosixFileAccess::removeLeftovers(const QString &path)
{
    // Resolved as in save, so that the search covers the folder where saves put their temporary
    // files.
    const QByteArray file = savedFile(QFile::encodeName(path));
    const qsizetype slash = file.lastIndexOf('/');
    // Without a slash the index is -1, and sliced(0) keeps the whole name.
    const QByteArray prefix = file.sliced(slash + 1) + temporaryInfix;
    const UniqueFd folder(
        ::open(folderOf(file).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return;
    // fdopendir takes the descriptor over; a duplicate keeps ours for openat.
    const auto close = [](DIR *listing) { ::closedir(listing); };
    std::unique_ptr<DIR, decltype(close)> listing(::fdopendir(::dup(folder.get())), close);
    if (!listing)
        return;
    while (const dirent *entry = ::readdir(listing.get())) {
        if (isTemporaryName(entry->d_name, prefix))
            removeIfLeftOver(folder.get(), entry->d_name);
    }
}

QString PosixFileAccess::fromLegacyCodePage(QByteArrayView bytes) const
{
    return m_cp949.decode(bytes);
}

QByteArray PosixFileAccess::toNarrow(const QString &text) const
{
    return text.toUtf8();
}
