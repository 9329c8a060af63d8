/*
 * Lets the program press keys through the compositor. bind() obtains the interface and introduces
 * the program, and tap() then sends key events over the shared connection and waits until they are
 * handled.
 */
#include "platform/wayland/KwinFakeInput.h"

#include "platform/wayland/WaylandConnection.h"

#include "fake-input-client-protocol.h"

std::unique_ptr<KwinFakeInput> KwinFakeInput::bind(std::shared_ptr<WaylandConnection> connection)
{
    std::uint32_t version = 0;
    auto *input = static_cast<org_kde_kwin_fake_input *>(
        connection->bind(org_kde_kwin_fake_input_interface, 4, &version));
    if (!input)
        return nullptr;
    std::unique_ptr<KwinFakeInput> result(new KwinFakeInput(connection, input));
    // A compositor offering version 3 binds at 3, and the key request does not exist there.
    if (version < ORG_KDE_KWIN_FAKE_INPUT_KEYBOARD_KEY_SINCE_VERSION)
        return nullptr;
    org_kde_kwin_fake_input_authenticate(input, "Kelvo LED",
                                         "switches a lock key when its tray icon is clicked");
    return result;
}

KwinFakeInput::KwinFakeInput(std::shared_ptr<WaylandConnection> connection,
                             org_kde_kwin_fake_input *input)
    : m_connection(std::move(connection)), m_input(input)
{
}

KwinFakeInput::~KwinFakeInput()
{
    // Runs before m_connection is released, so the display is still open for this request.
    org_kde_kwin_fake_input_destroy(m_input);
}

bool KwinFakeInput::tap(std::uint32_t evdevCode)
{
    constexpr std::uint32_t pressed = 1;
    constexpr std::uint32_t released = 0;
    org_kde_kwin_fake_input_keyboard_key(m_input, evdevCode, pressed);
    // Without the release the compositor would take the key as held down.
    org_kde_kwin_fake_input_keyboard_key(m_input, evdevCode, released);
    // Handled by the compositor when this returns, so the new state is known.
    return m_connection->roundTrip();
}
