#pragma once

#include "platform/LockKey.h"

#include <cstdint>
#include <functional>

// Whether a program may switch a lock key here, and if not, why.
enum class LockControl {
    Available,
    NotOffered, // the desktop gives programs no way to (sway, GNOME)
    NotGranted, // it would, to a program its menu entry grants it (KDE Plasma)
};

// The lock keys as the whole desktop session sees them.
class Keyboard {
public:
    static constexpr std::uint16_t toggledBit = 0x0001;
    static constexpr std::uint16_t heldBit = 0x8000;

    virtual ~Keyboard() = default;

    // A state word: toggledBit while the key's lock is on, heldBit while the
    // key is held down. Non-zero means the key counts as on.
    virtual std::uint16_t keyState(LockKey key) = 0;

    // Sets the key's lock for the session, so that every program follows.
    // False when the system refused.
    virtual bool setLocked(LockKey key, bool on) = 0;

    // Why setLocked cannot work for the key, for the notice the user gets
    // instead; Available where it can, even if one call may still fail.
    virtual LockControl lockControl(LockKey key) const
    {
        static_cast<void>(key);
        return LockControl::Available;
    }

    // Asks to be told, on the toolkit's thread, as soon as any lock key is
    // toggled, pressed or released. True when the backend will report every
    // such change, so that the caller need not poll; a backend without such
    // events returns false and never calls onChange.
    virtual bool watchChanges(std::function<void()> onChange)
    {
        static_cast<void>(onChange);
        return false;
    }
};
