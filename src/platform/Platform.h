#pragma once

#include "platform/Backend.h"
#include "platform/Keyboard.h"
#include "platform/Screen.h"
#include "platform/SessionAutostart.h"
#include "platform/Shell.h"
#include "platform/SystemLocale.h"
#include "platform/TrayArea.h"
#include "platform/TrayHostWatcher.h"
#include "platform/WindowChrome.h"

#include <memory>
#include <vector>

// The operating-system services the program uses, from one backend.
struct Platform {
    // The backend that made it, for what is made on demand: the file layer,
    // code page 949, the program file's path.
    std::shared_ptr<const Backend> backend;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<WindowChrome> windows;
    std::unique_ptr<Screen> screen;
    // Each kind of tray host the desktop may have (XEmbed's and StatusNotifierItem's on Linux).
    std::vector<std::unique_ptr<TrayHostWatcher>> trayHosts;
    // Where the tray icons go; it picks the kind of tray for each icon shown.
    std::unique_ptr<TrayArea> trayArea;
    std::unique_ptr<SessionAutostart> autostart;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<SystemLocale> locale;
};
