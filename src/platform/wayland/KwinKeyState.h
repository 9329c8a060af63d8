#pragma once

#include "platform/LockKey.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class WaylandConnection;
struct org_kde_kwin_keystate;

// KWin's report of the lock keys (org_kde_kwin_keystate): Caps Lock and Num
// Lock as the compositor has them, whatever window has the focus, sent as
// events whenever one changes. KWin offers it only to a program whose
// desktop file grants it.
class KwinKeyState final {
public:
    enum class State { Unlocked, Latched, Locked };

    // Null when the compositor does not offer it to this program.
    static std::unique_ptr<KwinKeyState> bind(std::shared_ptr<WaylandConnection> connection);
    ~KwinKeyState();
    KwinKeyState(const KwinKeyState &) = delete;
    KwinKeyState &operator=(const KwinKeyState &) = delete;

    // Nothing for a key the compositor has not reported, and for Scroll Lock,
    // whose changes KWin 5.27 never reports.
    std::optional<State> state(LockKey key) const { return m_states[std::size_t(key)]; }

    // Called from the event loop after a reported state has changed, once
    // for the changes that arrived together.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
    KwinKeyState(std::shared_ptr<WaylandConnection> connection, org_kde_kwin_keystate *keystate,
                 std::uint32_t version);
    static void onStateChanged(void *data, org_kde_kwin_keystate *, std::uint32_t key,
                               std::uint32_t state);

    std::shared_ptr<WaylandConnection> m_connection;
    org_kde_kwin_keystate *m_keystate;
    std::uint32_t m_version;
    std::array<std::optional<State>, 3> m_states;
    std::function<void()> m_onChange;
    bool m_notePending = false;
    QObject m_context; // for the deferred notice
};
