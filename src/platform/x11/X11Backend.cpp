#include "platform/x11/X11Backend.h"

#include "platform/Platform.h"
#include "platform/posix/PosixSingleInstance.h"
#include "platform/posix/PosixSystemLocale.h"
#include "platform/posix/RuntimeFolder.h"
#include "platform/x11/DisplayIdentity.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11TrayArea.h"
#include "platform/x11/X11TrayHostWatcher.h"
#include "platform/x11/X11WindowChrome.h"
#include "platform/xdg/SniTrayHostWatcher.h"
#include "platform/xdg/UserSessionBus.h"
#include "platform/xdg/XdgAutostart.h"
#include "platform/xdg/XdgProgramFolders.h"
#include "platform/xdg/XdgShell.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

char x11Platform[] = "xcb";

// The display the X11 toolkit connects to with this command line: the last
// "-display NAME", else DISPLAY; null when there is neither.
const char *displayName(int argc, char *const *argv)
{
    const char *name = std::getenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        if (isToolkitOption(argv[i], "-display"))
            name = argv[++i];
    }
    return name;
}

} // namespace

ToolkitCommandLine X11Backend::toolkitCommandLine(int argc, char **argv) const
{
    return commandLineOnPlatform(argc, argv, x11Platform);
}

std::optional<QString> X11Backend::desktopUnreachable(const ToolkitCommandLine &commandLine) const
{
    const char *name = displayName(commandLine.argc, commandLine.argv.data());
    if (!name)
        return QStringLiteral("no X display: DISPLAY is not set");
    // Connect as the toolkit will, by the same rules for the name.
    xcb_connection_t *connection = xcb_connect(name, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return QStringLiteral("cannot open the X display \"%1\"").arg(QString::fromLocal8Bit(name));
    return std::nullopt;
}

void X11Backend::prepareToolkit() const
{
    UserSessionBus::holdFromToolkit();
}

std::unique_ptr<Platform> X11Backend::createPlatform() const
{
    // First, before anything else uses the session bus.
    UserSessionBus::keepFromToolkit();
    auto platform = std::make_unique<Platform>();
    platform->backend = shared_from_this();
    platform->keyboard = std::make_unique<X11Keyboard>();
    platform->windows = std::make_unique<X11WindowChrome>();
    platform->screen = std::make_unique<X11Screen>();
    platform->trayHosts.push_back(std::make_unique<X11TrayHostWatcher>());
    platform->trayHosts.push_back(std::make_unique<SniTrayHostWatcher>());
    platform->trayArea = std::make_unique<X11TrayArea>();
    platform->autostart = std::make_unique<XdgAutostart>();
    platform->shell = std::make_unique<XdgShell>();
    platform->locale = std::make_unique<PosixSystemLocale>();
    return platform;
}

// One instance per user and X display, as Windows keeps one per session: the
// display the toolkit will use joins the name of the lock and the socket.
std::unique_ptr<SingleInstance> X11Backend::createSingleInstance(const QString &name, int argc,
                                                                 char *const *argv) const
{
    return createScopedInstance(name, displayIdentity(displayName(argc, argv)));
}

std::unique_ptr<SingleInstance> X11Backend::createScopedInstance(const QString &name,
                                                                 const QByteArray &session) const
{
    const QString scoped =
        session.isEmpty() ? name : name + QLatin1Char(' ') + QString::fromLocal8Bit(session);
    return std::make_unique<PosixSingleInstance>(privateRuntimeFolder(runtimeFolderChoices()),
                                                 scoped);
}

ProgramFolders X11Backend::programFolders() const
{
    return xdgProgramFolders(programFolder());
}
