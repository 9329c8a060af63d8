#pragma once

#include "platform/LockKey.h"
#include "settings/StoredKey.h"

#include <array>

class ShadowLabel;
class TrayIcon;

// What belongs to one lock key: its tray icon and LED label, the stored
// values that show them and give the key its on-colour, and its pictures in
// ImageList1 (the on picture at the base, the off picture after it).
struct KeyBinding {
    LockKey key;
    StoredKey<int> onColor;
    StoredKey<bool> ledShown;
    StoredKey<bool> iconShown;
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
