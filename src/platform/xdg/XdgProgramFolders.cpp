#include "platform/xdg/XdgProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

const QString settingsFileName = QStringLiteral("VuderAri.xml");

bool userMayWrite(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

// $XDG_CONFIG_HOME, unless unset, empty or relative: then ~/.config.
QString configHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

// share/kelvo-led under the prefix of the program's bin/ folder.
QString installedDataFolder(const QString &program)
{
    return QDir::cleanPath(program + QStringLiteral("/../share/kelvo-led"));
}

bool holdsLanguageFolder(const QString &folder)
{
    return QFileInfo(folder + QStringLiteral("/Language")).isDir();
}

// Installed under a prefix: no Language folder beside the program, one in
// the prefix's data folder. Such a program never writes beside itself, even
// for a user who may write there (root in /usr/bin, anyone in ~/.local/bin).
bool installedUnderPrefix(const QString &program)
{
    return !holdsLanguageFolder(program) && holdsLanguageFolder(installedDataFolder(program));
}

// A read-only portable copy without an installed data folder keeps the
// Language folder beside the program.
QString dataFolder(const QString &program)
{
    const QString installed = installedDataFolder(program);
    return holdsLanguageFolder(installed) || !holdsLanguageFolder(program) ? installed : program;
}

// The first start of a user starts from the program folder's file. Only a
// regular file is copied (a named pipe would block the start), and the copy
// keeps its permissions: a file without write permission stays one.
void seedSettingsFile(const QString &program, const QString &settings)
{
    const QString copy = settings + u'/' + settingsFileName;
    if (QFileInfo(copy).exists() || QFileInfo(copy).isSymLink())
        return;
    const QString original = program + u'/' + settingsFileName;
    if (QFileInfo(original).isFile())
        QFile::copy(original, copy);
}

QString userSettingsFolder()
{
    const QString home = configHome();
    const QString folder = home + QStringLiteral("/kelvo-led");
    // The user's own folder, as the base directory rules ask for.
    QDir().mkpath(home);
    QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

} // namespace

ProgramFolders xdgProgramFolders(const QString &program)
{
    if (program.isEmpty() || (userMayWrite(program) && !installedUnderPrefix(program)))
        return {program, program};
    const QString settings = userSettingsFolder();
    seedSettingsFile(program, settings);
    return {settings, dataFolder(program)};
}
