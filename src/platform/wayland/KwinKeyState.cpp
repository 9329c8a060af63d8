#include "platform/wayland/KwinKeyState.h"

#include "platform/wayland/WaylandConnection.h"

#include <QTimer>

#include "keystate-client-protocol.h"

std::unique_ptr<KwinKeyState> KwinKeyState::bind(std::shared_ptr<WaylandConnection> connection)
{
    std::uint32_t version = 0;
    auto *keystate = static_cast<org_kde_kwin_keystate *>(
        connection->bind(org_kde_kwin_keystate_interface, 4, &version));
    if (!keystate)
        return nullptr;
    std::unique_ptr<KwinKeyState> result(new KwinKeyState(connection, keystate, version));
    // The first report, before anyone reads a state.
    org_kde_kwin_keystate_fetchStates(keystate);
    connection->roundTrip();
    return result;
}

KwinKeyState::KwinKeyState(std::shared_ptr<WaylandConnection> connection,
                           org_kde_kwin_keystate *keystate, std::uint32_t version)
    : m_connection(std::move(connection)), m_keystate(keystate), m_version(version)
{
    static const org_kde_kwin_keystate_listener listener = {&KwinKeyState::onStateChanged};
    org_kde_kwin_keystate_add_listener(m_keystate, &listener, this);
}

KwinKeyState::~KwinKeyState()
{
    // Version 1 has no destructor request; the object only goes on our side.
    if (m_version >= ORG_KDE_KWIN_KEYSTATE_DESTROY_SINCE_VERSION)
        org_kde_kwin_keystate_destroy(m_keystate);
    else
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_keystate));
}

void KwinKeyState::onStateChanged(void *data, org_kde_kwin_keystate *, std::uint32_t key,
                                  std::uint32_t state)
{
    auto &self = *static_cast<KwinKeyState *>(data);
    // KWin answers fetchStates for Scroll Lock too but never reports its
    // changes: a state that would stay as it was at the start.
    if (key >= std::size_t(LockKey::Scroll) || state > std::uint32_t(State::Locked))
        return;
    const auto value = static_cast<State>(state);
    if (self.m_states[key] == value)
        return;
    self.m_states[key] = value;
    if (!self.m_onChange || self.m_notePending)
        return;
    // Told from the event loop, never from inside a round trip of a caller.
    self.m_notePending = true;
    QTimer::singleShot(0, &self.m_context, [&self] {
        self.m_notePending = false;
        self.m_onChange();
    });
}
