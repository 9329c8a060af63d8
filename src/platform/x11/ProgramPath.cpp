#include "platform/ProgramPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

// From the kernel, so that it works before the application object exists.
QString programFilePath()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    QString path = QFile::decodeName(exe.c_str());
    // A program file replaced while it runs (an upgrade) reads as deleted;
    // the new file lies at the same path.
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted) && !QFileInfo::exists(path))
        path.chop(deleted.size());
    return path;
}

QString programFolder()
{
    const QString file = programFilePath();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}
