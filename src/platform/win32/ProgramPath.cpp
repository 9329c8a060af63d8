#include "platform/ProgramPath.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <vector>

// From the system, in UTF-16, so that folders with any letters work and it
// works before the application object exists.
QString programFilePath()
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

QString programFolder()
{
    const QString file = programFilePath();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

// The system itself sends a user's writes in a folder the user may not write
// to a per-user copy, so everything stays beside the program.
ProgramFolders programFolders()
{
    const QString folder = programFolder();
    return {folder, folder};
}
