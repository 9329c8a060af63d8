#pragma once

#include <cstdint>
#include <memory>

class WaylandConnection;
struct org_kde_kwin_fake_input;

// KWin's fake input (org_kde_kwin_fake_input): key presses the compositor
// handles as if typed, so a lock key pressed this way changes the lock for
// the whole session. Granted, like the key state, by the desktop file.
class KwinFakeInput final {
public:
    // Null when the compositor does not offer it, or only without keys (before version 4).
    static std::unique_ptr<KwinFakeInput> bind(std::shared_ptr<WaylandConnection> connection);
    ~KwinFakeInput();
    KwinFakeInput(const KwinFakeInput &) = delete;
    KwinFakeInput &operator=(const KwinFakeInput &) = delete;

    // Presses and releases the key of that evdev code; false when the
    // connection is lost.
    bool tap(std::uint32_t evdevCode);

private:
    KwinFakeInput(std::shared_ptr<WaylandConnection> connection, org_kde_kwin_fake_input *input);

    std::shared_ptr<WaylandConnection> m_connection;
    org_kde_kwin_fake_input *m_input;
};
