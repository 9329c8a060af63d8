#include "platform/ProgramPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

// From the kernel, so that it works before the application object exists.
QString programFilePath()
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

QString programFolder()
{
    const QString file = programFilePath();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}
