#pragma once

#include "platform/Keyboard.h"

// The lock keys through the Win32 key state. A toggle is a key press sent
// into the input stream, which every program of the session sees; setting
// the program's own key state table would change only what this program
// reads.
class Win32Keyboard : public Keyboard {
public:
    std::uint16_t keyState(LockKey key) override;
    bool setLocked(LockKey key, bool on) override;
};
