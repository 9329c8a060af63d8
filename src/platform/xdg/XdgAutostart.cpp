#include "platform/xdg/XdgAutostart.h"

#include "platform/xdg/DesktopEntry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSaveFile>
#include <QSettings>

#include <optional>
#include <stdexcept>

namespace {

const QString entryName = QStringLiteral("VuderARI");

// An XDG base folder: the variable when it holds an absolute path, else the fallback under home.
QString baseFolder(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative value is ignored: "conf" gives the fallback under home. Cleaning drops a trailing
    // slash, so "/cfg/" becomes "/cfg" and callers can append "/autostart/".
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallback;
}

// Nothing on success, else why it failed.
std::optional<QString> writeAtomically(const QString &path, const QByteArray &content)
{
    // A folder that cannot be made fails the open below, which says why.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return std::nullopt;
    return file.errorString();
}

// The program's icon as a picture file the entry can name; false when there is none.
bool writeIcon(const QString &path, const QIcon &icon)
{
    if (icon.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    return buffer.open(QIODevice::WriteOnly) && icon.pixmap(48, 48).save(&buffer, "PNG")
           && !writeAtomically(path, png);
}

QByteArray entryContent(const QString &programFile, const QString &icon)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n"
                                  "Name=Kelvo LED\n"
                                  "Comment=Shows the state of Caps Lock, Num Lock and Scroll Lock\n");
    if (!icon.isEmpty())
        text += QStringLiteral("Icon=") + DesktopEntry::escapeString(icon) + QLatin1Char('\n');
    // Launchers skip an entry whose program is gone (uninstalled).
    text += QStringLiteral("TryExec=") + DesktopEntry::escapeString(programFile) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + DesktopEntry::execLine(programFile) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

QString dataHome()
{
    return baseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

// The folders the icon's path makes below the data home (apps, 48x48, hicolor,
// icons), deepest first, while they are empty; the first that holds anything
// else stays, with every folder above it.
void removeEmptyIconFolders()
{
    const QString top = dataHome() + QLatin1Char('/');
    QString folder = QFileInfo(XdgAutostart::iconPath()).absolutePath();
    while (folder.startsWith(top) && QDir().rmdir(folder))
        folder = QFileInfo(folder).absolutePath();
}

} // namespace

QString XdgAutostart::entryPath()
{
    return baseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/autostart/")
           + entryName + QStringLiteral(".desktop");
}

QString XdgAutostart::iconPath()
{
    return dataHome() + QStringLiteral("/icons/hicolor/48x48/apps/") + entryName + QStringLiteral(".png");
}

// Where Qt's native settings for the organisation would be, but with the
// base-folder rules above: Qt takes a relative XDG_CONFIG_HOME as it stands.
QString XdgAutostart::makerSettingsPath()
{
    return baseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QLatin1Char('/') + entryName
           + QStringLiteral(".conf");
}

void XdgAutostart::writeAutoStartValue(bool on)
{
    QSettings settings(makerSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("AutoStart"), on ? 1 : 0);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("Failed to set data for 'AutoStart'");
}

void XdgAutostart::setStartsWithSession(bool on, const QString &programFile,
                                        const QIcon &programIcon)
{
    if (!on) {
        QFile entry(entryPath());
        // An entry that was never there is no failure.
        if (!entry.remove() && QFileInfo(entry).exists())
            throw std::runtime_error(entry.errorString().toStdString());
        QFile::remove(iconPath());
        removeEmptyIconFolders();
        return;
    }
    const QString icon = iconPath();
    const bool iconWritten = writeIcon(icon, programIcon);
    if (const std::optional<QString> failure = writeAtomically(
            entryPath(), entryContent(programFile, iconWritten ? icon : QString()))) {
        // Unless an older entry still names it.
        if (iconWritten && !QFileInfo::exists(entryPath()))
            QFile::remove(icon);
        throw std::runtime_error(failure->toStdString());
    }
}
