#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
struct wl_display;
struct wl_interface;
struct wl_registry;

// The program's own connection to the Wayland compositor, beside the
// toolkit's X11 one (the program itself runs on XWayland). It is served by
// the toolkit's event loop: events are read when the socket is readable and
// dispatched at once, requests are flushed before the loop waits, so it
// costs nothing while the compositor is silent. Shared by the Wayland pieces
// of the backend, which keep it alive as long as they need it.
class WaylandConnection final {
public:
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };

    // Null outside a Wayland session (no WAYLAND_DISPLAY) or when the
    // compositor cannot be reached.
    static std::shared_ptr<WaylandConnection> connectToSession();

    ~WaylandConnection();
    WaylandConnection(const WaylandConnection &) = delete;
    WaylandConnection &operator=(const WaylandConnection &) = delete;

    wl_display *display() const { return m_display; }

    // The globals the compositor offered at connection time.
    const std::vector<Global> &globals() const { return m_globals; }
    bool offers(const char *interface) const;

    // Binds the global of that interface at the lower of its version and
    // `maxVersion`; null when the compositor does not offer it.
    void *bind(const wl_interface &interface, std::uint32_t maxVersion,
               std::uint32_t *boundVersion = nullptr);

    // Waits until the compositor has handled every request sent so far and
    // its answers are dispatched. False when the connection is lost.
    bool roundTrip();

    // False once the compositor has gone away or ended the connection.
    bool alive() const;

private:
    explicit WaylandConnection(wl_display *display);
    static void onGlobal(void *data, wl_registry *, std::uint32_t name, const char *interface,
                         std::uint32_t version);
    static void onGlobalRemove(void *data, wl_registry *, std::uint32_t name);
    void readAndDispatch();
    void flush();

    wl_display *m_display;
    wl_registry *m_registry = nullptr;
    std::vector<Global> m_globals;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable; // enabled while a flush could not finish
    QObject m_turn; // holds the connection to the event loop
};
