/*
 * Builds the Platform for Windows by giving each of its parts a Win32 class, except the tray area,
 * which is the Qt one; the caller owns the result and, through it, the parts.
 */
#include "platform/Platform.h"

#include "platform/QtTrayArea.h"
#include "platform/win32/Win32Autostart.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32Screen.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32SystemLocale.h"
#include "platform/win32/Win32TrayHostWatcher.h"
#include "platform/win32/Win32WindowChrome.h"

// Nothing has to be set up for the toolkit on Windows.
void prepareToolkit() {}

std::unique_ptr<Platform> createPlatform()
{
    auto platform = std::make_unique<Platform>();
    platform->keyboard = std::make_unique<Win32Keyboard>();
    platform->windows = std::make_unique<Win32WindowChrome>();
    platform->screen = std::make_unique<Win32Screen>();
    // A list, unlike the other parts; Windows puts one watcher in it.
    platform->trayHosts.push_back(std::make_unique<Win32TrayHostWatcher>());
    platform->trayArea = std::make_unique<QtTrayArea>();
    platform->autostart = std::make_unique<Win32Autostart>();
    platform->shell = std::make_unique<Win32Shell>();
    platform->locale = std::make_unique<Win32SystemLocale>();
    return platform;
}
