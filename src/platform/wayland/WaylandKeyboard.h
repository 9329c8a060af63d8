#pragma once

#include "platform/Keyboard.h"

#include <memory>

class KernelLeds;
class KwinFakeInput;
class KwinKeyState;
class WaylandConnection;

// The lock keys in a Wayland session, from the truest source each key has:
// KWin's key state for Caps Lock and Num Lock (granted by the desktop file),
// else the kernel's keyboard LEDs, else XWayland's state, which follows the
// compositor only while an X window has the focus. Held keys come from
// XWayland alone. Keys are switched with KWin's fake input where granted;
// elsewhere no compositor lets an ordinary program switch them, and
// switching on XWayland alone would change them for X programs only, so
// setLocked refuses.
class WaylandKeyboard final : public Keyboard {
public:
    WaylandKeyboard(std::shared_ptr<WaylandConnection> connection,
                    std::unique_ptr<Keyboard> xwayland, std::unique_ptr<KernelLeds> leds);
    ~WaylandKeyboard() override;

    std::uint16_t keyState(LockKey key) override;
    bool setLocked(LockKey key, bool on) override;
    LockControl lockControl(LockKey key) const override;
    bool watchChanges(std::function<void()> onChange) override;

private:
    bool fromKeyState(LockKey key) const;

    std::shared_ptr<WaylandConnection> m_connection;
    std::unique_ptr<Keyboard> m_xwayland;
    std::unique_ptr<KernelLeds> m_leds;
    std::unique_ptr<KwinKeyState> m_keyState;
    std::unique_ptr<KwinFakeInput> m_fakeInput;
    bool m_kwinWithoutGrant = false;
};
