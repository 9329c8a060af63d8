/*
 * Reads, saves and renames files through the Win32 API and converts text between QString and
 * narrow encodings. A save writes a temporary file beside the target and renames it over the
 * target; if that fails, it overwrites the target in place. The temporary name is the target's
 * name, an infix and a random tag, and removeLeftovers finds abandoned files by that same shape,
 * so the two must change together.
 */
#include "platform/win32/Win32FileAccess.h"

#include "platform/BoundedRead.h"
#include "platform/win32/WinHandle.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString systemError(DWORD error)
{
    wchar_t *text = nullptr;
    // The system allocates the buffer and stores its address in `text`, hence the cast pointer to
    // a pointer and the LocalFree below. Inserts such as %1 stay as they are, since no arguments
    // are passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // System messages end in a line break, which trimmed() takes off.
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed()
                             : QStringLiteral("system error %1").arg(error);
    ::LocalFree(text);
    return message;
}

QString kindOf(DWORD fileType)
{
    switch (fileType) {
    case FILE_TYPE_PIPE:
        return QStringLiteral("a named pipe");
    case FILE_TYPE_CHAR:
        return QStringLiteral("a device");
    default:
        return QStringLiteral("no file");
    }
}

bool writeAll(HANDLE file, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so the bytes go in pieces of at most 1 MiB: 2,500,000
        // bytes go as 1,048,576, 1,048,576 and 402,848.
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size(), 1 << 20));
        // A write of zero bytes counts as a failure, or the loop would not end.
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

bool setLength(HANDLE file, qint64 length)
{
    LARGE_INTEGER position {};
    position.QuadPart = length;
    // SetEndOfFile cuts or extends at the current position, so the file pointer is left at the new
    // end; a caller that writes next must rewind.
    return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

bool rewind(HANDLE file)
{
    return ::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
}

QString randomTag()
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    // The -1 leaves out the terminating null, so the index runs from 0 to 61.
    for (int i = 0; i < Win32FileAccess::temporaryTagLength; ++i)
        tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return tag;
}

// Marks an open file for deletion when its last handle closes.
void deleteOnClose(HANDLE file)
{
    // The handle needs DELETE access, which both callers ask for when they open the file.
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = TRUE;
    ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// Gives the open file the name `target`, replacing what is there.
bool renameOver(HANDLE file, const std::wstring &target)
{
    // The structure already contains the first character of FileName, so this leaves room for the
    // name and a terminating zero from the zero-filled buffer.
    const std::size_t size = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(size);
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    info->ReplaceIfExists = TRUE;
    // Counted in bytes without the terminator: a name of 10 characters gives 20.
    info->FileNameLength = DWORD(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), info->FileName);
    return ::SetFileInformationByHandle(file, FileRenameInfo, info, DWORD(size));
}

// The temporary file is held open for nobody else from its creation to its
// rename, so that no cleaner takes it in between.
bool replaceAtomically(const QString &path, QByteArrayView bytes)
{
    const std::wstring target = native(QFileInfo(path).absoluteFilePath());
    for (int attempt = 0; attempt < 16; ++attempt) {
        // In the target's own folder and so on its volume, because this rename cannot move a file
        // to another one.
        const std::wstring temporary =
            native(path + QLatin1String(Win32FileAccess::temporaryInfix) + randomTag());
        WinHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            // Only a taken name is worth another tag; any other error would most likely come back,
            // so it ends the attempt at once.
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return false;
        }
        // Flushed before the rename, since a crash could otherwise leave the target's name on a
        // file whose bytes had not reached the disk.
        if (writeAll(file.get(), bytes) && ::FlushFileBuffers(file.get()) &&
            renameOver(file.get(), target))
            return true;
        deleteOnClose(file.get());
        return false;
    }
    return false;
}

// Without a second file: room for the new length first, so that a full disk
// stops the save before it changes anything; the new bytes, padded with
// blanks to the old length; flushed; then cut to the new length.
bool rewriteInPlace(const QString &path, QByteArrayView bytes)
{
    WinHandle file(::CreateFileW(native(path).c_str(), GENERIC_WRITE | GENERIC_READ,
                                 FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
    LARGE_INTEGER old {};
    // Only an existing disk file is rewritten; a missing one already failed to open.
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(file.get(), &old))
        return false;
    const qint64 newSize = bytes.size();
    if (newSize > old.QuadPart && !setLength(file.get(), newSize))
        return false;
    QByteArray padded = bytes.toByteArray();
    // With 10 old bytes and 7 new ones, 7 and 3 blanks are written, then the file is cut to 7. If
    // the save stops before the cut, blanks follow the new text and not the old tail.
    if (old.QuadPart > newSize)
        padded.append(QByteArray(qsizetype(old.QuadPart - newSize), ' '));
    // Extending the file moved the pointer to its end, so writing must start with a rewind. The
    // chain stops at the first step that fails.
    return rewind(file.get()) && writeAll(file.get(), padded) && ::FlushFileBuffers(file.get()) &&
           setLength(file.get(), newSize) && ::FlushFileBuffers(file.get());
}

} // namespace

FileAccess::Contents Win32FileAccess::read(const QString &path, qint64 maxSize)
{
    Contents contents;
    const std::wstring file = native(path);
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // A missing file or folder is not a failure: the contents go back as they were
        // constructed.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            contents = {Contents::Status::Failed, {}, systemError(error), false};
        return contents;
    }
    contents.noWriteBit = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    // Told apart here because CreateFileW, with these flags, would only refuse a folder with an
    // error.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        contents.status = Contents::Status::NotRegular;
        contents.detail = QStringLiteral("a folder");
        return contents;
    }
    // Shares reading, writing and deletion, so that this read does not keep others from changing,
    // renaming or deleting the file.
    WinHandle handle(::CreateFileW(file.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        contents.status = Contents::Status::Failed;
        contents.detail = systemError(::GetLastError());
        return contents;
    }
    const DWORD type = ::GetFileType(handle.get());
    if (type != FILE_TYPE_DISK) {
        contents.status = Contents::Status::NotRegular;
        contents.detail = kindOf(type);
        return contents;
    }
    const auto readSome = [&handle](char *buffer, qsizetype room,
                                    QString &why) -> std::optional<qsizetype> {
        DWORD n = 0;
        // At the end of the file ReadFile succeeds with n at 0, so 0 means the end and nullopt an
        // error.
        if (::ReadFile(handle.get(), buffer, DWORD(room), &n, nullptr))
            return qsizetype(n);
        why = systemError(::GetLastError());
        return std::nullopt;
    };
    // The size comes from the path and not from the open handle, so it may differ from what the
    // reads deliver if the file changes meanwhile.
    readBounded(contents, QFileInfo(path).size(), maxSize, readSome);
    return contents;
}

void Win32FileAccess::save(const QString &path, QByteArrayView bytes)
{
    // Rewriting needs no new file in the folder, so it can still work where creating or renaming
    // one is refused.
    if (!replaceAtomically(path, bytes))
        rewriteInPlace(path, bytes);
}

std::optional<QString> Win32FileAccess::rename(const QString &path, const QString &newPath)
{
    // Without MOVEFILE_REPLACE_EXISTING: fails where the new name is taken.
    if (::MoveFileExW(native(path).c_str(), native(newPath).c_str(), 0))
        return std::nullopt;
    return systemError(::GetLastError());
}

void Win32FileAccess::removeLeftovers(const QString &path)
{
    const QFileInfo file(path);
    const QString prefix = file.fileName() + QLatin1String(temporaryInfix);
    const QDir folder = file.absoluteDir();
    const QStringList names =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // The pattern also matches longer and shorter tails; only a tail of exactly the tag's
        // length has the shape a save gives.
        if (name.size() != prefix.size() + temporaryTagLength)
            continue;
        // A running save holds its file for nobody else: this open fails.
        WinHandle leftover(::CreateFileW(native(folder.filePath(name)).c_str(), DELETE, 0,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                         nullptr));
        // The open does not follow links, so a symbolic link of that name is itself deleted and
        // not its target.
        if (leftover.valid())
            deleteOnClose(leftover.get());
    }
}

// Code page 949 whatever the machine's ANSI code page: the files come from
// the Korean program.
QString Win32FileAccess::fromLegacyCodePage(QByteArrayView bytes) const
{
    return m_cp949.decode(bytes);
}

// Uses the machine's ANSI code page, unlike fromLegacyCodePage, so the two are not inverses
// everywhere. Characters that page lacks are replaced: under code page 1252 a Hangul syllable
// becomes a question mark.
QByteArray Win32FileAccess::toNarrow(const QString &text) const
{
    if (text.isEmpty())
        return {};
    const std::wstring wide = text.toStdWString();
    // The first call only measures, the second fills the array. If measuring fails, the length is
    // 0 and the result is empty.
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0,
                                             nullptr, nullptr);
    QByteArray bytes(std::max(length, 0), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), bytes.data(), length, nullptr,
                          nullptr);
    return bytes;
}
