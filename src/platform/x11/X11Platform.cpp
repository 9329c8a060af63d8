/*
 * Builds the set of platform services for a session on the X11 display, mixing X11 pieces with
 * freedesktop and POSIX ones behind the members of one Platform object.
 */
#include "platform/Platform.h"

#include "platform/posix/PosixSystemLocale.h"
#include "platform/wayland/WaylandPieces.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11Shell.h"
#include "platform/x11/X11TrayHostWatcher.h"
#include "platform/x11/X11WindowChrome.h"
#include "platform/x11/X11TrayArea.h"
#include "platform/xdg/SniTrayHostWatcher.h"
#include "platform/xdg/UserSessionBus.h"
#include "platform/xdg/XdgAutostart.h"

void prepareToolkit()
{
    UserSessionBus::holdFromToolkit();
}

std::unique_ptr<Platform> createPlatform()
{
    // First, before anything else uses the session bus.
    UserSessionBus::keepFromToolkit();
    auto platform = std::make_unique<Platform>();
    // Needs the application object to exist already: the constructor installs a native event
    // filter on it and takes Qt's X connection, which throws off the xcb plugin.
    platform->keyboard = std::make_unique<X11Keyboard>();
    platform->windows = std::make_unique<X11WindowChrome>();
    platform->screen = std::make_unique<X11Screen>();
    platform->trayHosts.push_back(std::make_unique<X11TrayHostWatcher>());
    platform->trayHosts.push_back(std::make_unique<SniTrayHostWatcher>());
    platform->trayArea = std::make_unique<X11TrayArea>();
    platform->autostart = std::make_unique<XdgAutostart>();
    platform->shell = std::make_unique<X11Shell>();
    platform->locale = std::make_unique<PosixSystemLocale>();
    // Runs last, so it is handed a platform whose members above are all set.
    useWaylandPieces(*platform);
    return platform;
}
