#include "platform/win32/Win32Backend.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <shlobj.h>

#include <vector>

// From the system, in UTF-16, so that folders with any letters work and it
// works before the application object exists.
QString Win32Backend::programFilePath() const
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), int(length)));
        if (buffer.size() >= 32768) // the longest path the system has
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Whether the user may make a file in the folder: tried, as the rights of a
// folder under Program Files are more than its attributes show. The file is
// gone when its handle closes.
bool userMayWrite(const QString &folder)
{
    const std::wstring probe = native(folder + QStringLiteral("/.kelvo-led-write-probe-")
                                      + QString::number(::GetCurrentProcessId()));
    const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN
                                          | FILE_FLAG_DELETE_ON_CLOSE,
                                      nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(file);
    return true;
}

// %APPDATA%\Kelvo LED, made if missing; empty where the system names no
// such folder.
QString userSettingsFolder()
{
    PWSTR roaming = nullptr;
    if (FAILED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming)))
        return {};
    const QString folder = QDir::fromNativeSeparators(QString::fromWCharArray(roaming))
                           + QStringLiteral("/Kelvo LED");
    ::CoTaskMemFree(roaming);
    ::CreateDirectoryW(native(folder).c_str(), nullptr);
    return QFileInfo(folder).isDir() ? folder : QString();
}

// A user's first start takes the program folder's file, if there is one; a
// file the user already has is never replaced.
void seedSettingsFile(const QString &program, const QString &settings)
{
    const QString name = QStringLiteral("/VuderAri.xml");
    if (QFileInfo(program + name).isFile())
        ::CopyFileW(native(program + name).c_str(), native(settings + name).c_str(), TRUE);
}

} // namespace

// A 64-bit program gets no file virtualization: in a program folder the user
// may not write (a per-machine installation), the settings file is the
// user's own, in the roaming profile. The language files stay beside the
// program.
ProgramFolders Win32Backend::programFolders() const
{
    const QString folder = programFolder();
    if (folder.isEmpty() || userMayWrite(folder))
        return {folder, folder};
    const QString settings = userSettingsFolder();
    if (settings.isEmpty())
        return {folder, folder};
    seedSettingsFile(folder, settings);
    return {settings, folder};
}
