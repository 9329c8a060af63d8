#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct org_kde_kwin_fake_input;
struct org_kde_kwin_keystate;
struct wl_display;
struct wl_registry;

// A test's own client of KWin's restricted interfaces, on a connection of
// its own (WAYLAND_DISPLAY): it presses keys with fake input, as a keyboard
// would, and reads the compositor's lock state with the key-state protocol.
// KWin offers both only when a desktop file names this test's binary.
class KwinTestClient {
public:
    static constexpr std::uint32_t capsLockCode = 58; // evdev
    static constexpr std::uint32_t numLockCode = 69;

    KwinTestClient();
    ~KwinTestClient();
    KwinTestClient(const KwinTestClient &) = delete;
    KwinTestClient &operator=(const KwinTestClient &) = delete;

    // Whether the compositor offered both interfaces.
    bool granted() const { return m_fakeInput && m_keystate; }

    // Presses and releases a key; back when the compositor has handled it.
    void tap(std::uint32_t evdevCode);

    // Whether the key (0 Caps Lock, 1 Num Lock) is locked, as the compositor
    // reports it after a round trip; nothing before its first report.
    std::optional<bool> locked(std::uint32_t key);

private:
    static void onGlobal(void *data, wl_registry *registry, std::uint32_t name,
                         const char *interface, std::uint32_t version);
    static void onState(void *data, org_kde_kwin_keystate *, std::uint32_t key, std::uint32_t state);

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    org_kde_kwin_fake_input *m_fakeInput = nullptr;
    org_kde_kwin_keystate *m_keystate = nullptr;
    std::array<std::optional<bool>, 3> m_locked;
};
