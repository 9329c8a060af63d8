#pragma once

#include "platform/Keyboard.h"
#include "platform/Screen.h"
#include "platform/SessionAutostart.h"
#include "platform/Shell.h"
#include "platform/SystemLocale.h"
#include "platform/TrayHostWatcher.h"
#include "platform/WindowChrome.h"

#include <memory>

// The operating-system services the program uses, from one backend.
struct Platform {
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<WindowChrome> windows;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<TrayHostWatcher> trayHost;
    std::unique_ptr<SessionAutostart> autostart;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<SystemLocale> locale;
};

// Defined once by the backend CMake builds. Needs the application object.
std::unique_ptr<Platform> createPlatform();
