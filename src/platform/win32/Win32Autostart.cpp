/*
 * Stores two per-user registry settings through QSettings: the program's own flag and the shell's
 * Run entry for log-on. Each setter throws std::runtime_error when its write does not go through.
 */
#include "platform/win32/Win32Autostart.h"

#include <QDir>
#include <QSettings>

#include <stdexcept>
#include <string>

void Win32Autostart::writeAutoStartValue(bool on)
{
    QSettings settings(QString::fromLatin1(makerKey), QSettings::NativeFormat);
    // An int becomes a REG_DWORD.
    settings.setValue(QStringLiteral("AutoStart"), on ? 1 : 0);
    // setValue reports no failure itself; the status counts only after this sync.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("Failed to set data for 'AutoStart'");
}

// The Run entry names no icon: the shell shows the program file's own.
void Win32Autostart::setStartsWithSession(bool on, const QString &programFile, const QIcon &)
{
    QSettings run(QString::fromLatin1(runKey), QSettings::NativeFormat);
    if (on)
        run.setValue(QString::fromLatin1(runValue), runCommand(programFile));
    else
        run.remove(QString::fromLatin1(runValue));
    run.sync();
    if (run.status() != QSettings::NoError)
        throw std::runtime_error("Failed to set data for '" + std::string(runValue) + "'");
}

QString Win32Autostart::runCommand(const QString &programFile)
{
    // C:/My Tools/a.exe comes out as "C:\My Tools\a.exe", with the quotes as part of the value.
    return QLatin1Char('"') + QDir::toNativeSeparators(programFile) + QLatin1Char('"');
}
