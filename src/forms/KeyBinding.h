#pragma once

#include "platform/LockKey.h"
#include "settings/StoredKey.h"

#include <array>

class ShadowLabel;
class TrayIcon;

// The stored values of one lock key: whether its LED label and its tray
// icon are shown, and its on-colour.
struct KeySettings {
    StoredKey<bool> ledShown;
    StoredKey<int> onColor;
    StoredKey<bool> iconShown;
};

// Caps Lock, Num Lock, Scroll Lock.
inline constexpr std::array<KeySettings, 3> keySettings{{
    {Stored::isCapsLed, Stored::CapsOnColor, Stored::isCapsIcon},
    {Stored::isNumLed, Stored::NumOnColor, Stored::isNumIcon},
    {Stored::isScrollLed, Stored::ScrollOnColor, Stored::isScrollIcon},
}};

// What belongs to one lock key: its tray icon and LED label, its stored
// values, and its pictures in ImageList1 (the on picture at the base, the
// off picture after it).
struct KeyBinding {
    LockKey key;
    KeySettings stored;
    int pictureBase;
    TrayIcon *trayIcon = nullptr;
    // Made once the splash is on screen.
    ShadowLabel *label = nullptr;
};

// Caps Lock, Num Lock, Scroll Lock.
using KeyBindings = std::array<KeyBinding, 3>;

// The key state cache, kept in each tray icon's tag: what the key's label
// and tray icon show.
namespace KeyShown {
constexpr int nothing = -1;
constexpr int on = 0;
constexpr int off = 1;
} // namespace KeyShown
