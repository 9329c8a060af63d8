#include "platform/win32/Win32Keyboard.h"

#include <windows.h>

namespace {

int virtualKey(LockKey key)
{
    switch (key) {
    case LockKey::Caps:
        return VK_CAPITAL;
    case LockKey::Num:
        return VK_NUMLOCK;
    case LockKey::Scroll:
        return VK_SCROLL;
    }
    return VK_CAPITAL;
}

bool toggled(int vk)
{
    return (::GetKeyState(vk) & 0x0001) != 0;
}

} // namespace

std::uint16_t Win32Keyboard::keyState(LockKey key)
{
    const SHORT state = ::GetKeyState(virtualKey(key));
    std::uint16_t word = 0;
    if (state & 0x0001)
        word |= toggledBit;
    if (state & 0x8000)
        word |= heldBit;
    return word;
}

bool Win32Keyboard::setLocked(LockKey key, bool on)
{
    const int vk = virtualKey(key);
    if (toggled(vk) == on)
        return true;
    INPUT inputs[2] = {};
    for (INPUT &input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = WORD(vk);
        // Num Lock is an extended key; without the flag some layouts see
        // the numeric keypad's Pause instead.
        if (vk == VK_NUMLOCK)
            input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    // Refused as a whole when another desktop (a UAC prompt, a locked
    // screen) has the input.
    return ::SendInput(2, inputs, sizeof(INPUT)) == 2;
}
