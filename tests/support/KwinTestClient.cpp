/*
 * Binds KWin's fake input and key state globals on a private Wayland connection, then presses keys
 * through one and caches lock states from the other. Events are handled only during round trips,
 * so each public action ends in one or begins with one.
 */
#include "KwinTestClient.h"

#include "fake-input-client-protocol.h"
#include "keystate-client-protocol.h"

#include <wayland-client.h>

#include <cstring>

KwinTestClient::KwinTestClient() : m_display(wl_display_connect(nullptr))
{
    if (!m_display)
        return;
    // Static because libwayland keeps the pointer to the listener rather than a copy.
    static const wl_registry_listener listener = {&KwinTestClient::onGlobal,
                                                  [](void *, wl_registry *, std::uint32_t) {}};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);
    // This round trip delivers the globals, so both members are settled before they are tested
    // below; the second one brings in the first key states.
    wl_display_roundtrip(m_display);
    if (m_fakeInput)
        org_kde_kwin_fake_input_authenticate(m_fakeInput, "Kelvo LED tests", "presses lock keys");
    if (m_keystate) {
        static const org_kde_kwin_keystate_listener stateListener = {&KwinTestClient::onState};
        org_kde_kwin_keystate_add_listener(m_keystate, &stateListener, this);
        org_kde_kwin_keystate_fetchStates(m_keystate);
    }
    wl_display_roundtrip(m_display);
}

KwinTestClient::~KwinTestClient()
{
    if (!m_display)
        return;
    if (m_fakeInput)
        org_kde_kwin_fake_input_destroy(m_fakeInput);
    // Frees only the client's proxy and sends no request; it must still come before the
    // disconnect.
    if (m_keystate)
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_keystate));
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void KwinTestClient::onGlobal(void *data, wl_registry *registry, std::uint32_t name,
                              const char *interface, std::uint32_t version)
{
    auto &self = *static_cast<KwinTestClient *>(data);
    // Key requests exist from version 4 of the interface, so an older offer is left unbound.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        self.m_fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    else if (std::strcmp(interface, org_kde_kwin_keystate_interface.name) == 0)
        self.m_keystate = static_cast<org_kde_kwin_keystate *>(
            wl_registry_bind(registry, name, &org_kde_kwin_keystate_interface, 1));
}

void KwinTestClient::onState(void *data, org_kde_kwin_keystate *, std::uint32_t key,
                             std::uint32_t state)
{
    auto &self = *static_cast<KwinTestClient *>(data);
    // Keys beyond the array are ignored, and a state other than locked is stored as false.
    if (key < self.m_locked.size())
        self.m_locked[key] = state == ORG_KDE_KWIN_KEYSTATE_STATE_LOCKED;
}

void KwinTestClient::tap(std::uint32_t evdevCode)
{
    if (!m_fakeInput)
        return;
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, evdevCode, 1);
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, evdevCode, 0);
    wl_display_roundtrip(m_display);
}

std::optional<bool> KwinTestClient::locked(std::uint32_t key)
{
    if (!m_display || key >= m_locked.size())
        return std::nullopt;
    // Dispatches the state changes already sent, so after tap(58) index 0 shows the new Caps Lock
    // state.
    wl_display_roundtrip(m_display);
    return m_locked[key];
}
