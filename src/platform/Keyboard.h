#pragma once

#include "platform/LockKey.h"

#include <cstdint>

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
};
