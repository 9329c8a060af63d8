#include "platform/wayland/WaylandKeyboard.h"

#include "platform/wayland/KernelLeds.h"
#include "platform/wayland/KwinFakeInput.h"
#include "platform/wayland/KwinKeyState.h"
#include "platform/wayland/WaylandConnection.h"

#include <linux/input-event-codes.h>

namespace {

const std::uint32_t evdevCodes[] = {KEY_CAPSLOCK, KEY_NUMLOCK, KEY_SCROLLLOCK};

// Globals only KWin offers, to every client; its restricted ones it offers
// only where a desktop file grants them.
bool isKwin(const WaylandConnection &connection)
{
    return connection.offers("org_kde_plasma_shell") || connection.offers("kde_output_device_v2");
}

} // namespace

WaylandKeyboard::WaylandKeyboard(std::shared_ptr<WaylandConnection> connection,
                                 std::unique_ptr<Keyboard> xwayland,
                                 std::unique_ptr<KernelLeds> leds)
    : m_connection(std::move(connection)), m_xwayland(std::move(xwayland)), m_leds(std::move(leds))
{
    m_keyState = KwinKeyState::bind(m_connection);
    m_fakeInput = KwinFakeInput::bind(m_connection);
    m_kwinWithoutGrant = !m_keyState && isKwin(*m_connection);
}

WaylandKeyboard::~WaylandKeyboard() = default;

bool WaylandKeyboard::fromKeyState(LockKey key) const
{
    return m_keyState && m_keyState->state(key).has_value();
}

std::uint16_t WaylandKeyboard::keyState(LockKey key)
{
    const std::uint16_t xwayland = m_xwayland->keyState(key);
    std::uint16_t word = xwayland & heldBit;
    if (fromKeyState(key)) {
        // A latched lock acts on the next key only, as if held.
        switch (*m_keyState->state(key)) {
        case KwinKeyState::State::Locked: word |= toggledBit; break;
        case KwinKeyState::State::Latched: word |= heldBit; break;
        case KwinKeyState::State::Unlocked: break;
        }
        return word;
    }
    if (const std::optional<bool> lit = m_leds->isOn(key))
        return *lit ? word | toggledBit : word;
    return xwayland;
}

bool WaylandKeyboard::setLocked(LockKey key, bool on)
{
    if (lockControl(key) != LockControl::Available)
        return false;
    const auto locked = [this, key] { return (keyState(key) & toggledBit) != 0; };
    if (locked() == on)
        return true;
    return m_fakeInput->tap(evdevCodes[std::size_t(key)]) && locked() == on;
}

LockControl WaylandKeyboard::lockControl(LockKey key) const
{
    if (m_kwinWithoutGrant)
        return LockControl::NotGranted;
    // Without the key's state a tap could only guess at the new state.
    if (m_fakeInput && fromKeyState(key))
        return LockControl::Available;
    return LockControl::NotOffered;
}

bool WaylandKeyboard::watchChanges(std::function<void()> onChange)
{
    // Every key's source must tell its changes; the LEDs never do, and the
    // held keys come from XWayland.
    if (!m_keyState || !fromKeyState(LockKey::Caps) || !fromKeyState(LockKey::Num))
        return false;
    if (m_leds->isOn(LockKey::Scroll).has_value())
        return false;
    if (!m_xwayland->watchChanges(onChange))
        return false;
    m_keyState->setOnChange(std::move(onChange));
    return true;
}
