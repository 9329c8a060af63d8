/*
 * Holds the one link to the compositor and ties it to Qt's event loop. The registry fills the list
 * of globals, which offers() searches and bind() turns into proxies. Incoming events are
 * dispatched when the socket becomes readable, or inside roundTrip(), which blocks; outgoing
 * requests are flushed before the loop sleeps. Once the display reports an error, reading from the
 * loop stops and roundTrip() returns false.
 */
#include "platform/wayland/WaylandConnection.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <wayland-client.h>

std::shared_ptr<WaylandConnection> WaylandConnection::connectToSession()
{
    // With the variable unset, wl_display_connect would try a default socket name instead of
    // failing.
    const char *name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return nullptr;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    std::shared_ptr<WaylandConnection> connection(new WaylandConnection(display));
    // The globals are announced during this round trip, so offers() and bind() have a filled list
    // from the first call.
    if (!connection->roundTrip())
        return nullptr;
    return connection;
}

WaylandConnection::WaylandConnection(wl_display *display) : m_display(display)
{
    static const wl_registry_listener listener = {&WaylandConnection::onGlobal,
                                                  &WaylandConnection::onGlobalRemove};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);

    // The notifiers and the dispatcher belong to the current thread, so the application object
    // must exist before a connection is made.
    const int fd = wl_display_get_fd(m_display);
    m_readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_readable.get(), &QSocketNotifier::activated, &m_turn,
                     [this] { readAndDispatch(); });
    m_writable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    // A socket is writable nearly all the time, so this notifier would wake the loop without
    // pause; flush() turns it on only while output is stuck.
    m_writable->setEnabled(false);
    QObject::connect(m_writable.get(), &QSocketNotifier::activated, &m_turn, [this] { flush(); });
    // Requests made during a pass of the loop leave together, before it waits.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &m_turn, [this] { flush(); });
}

WaylandConnection::~WaylandConnection()
{
    // The notifiers watch a descriptor that the disconnect closes, so they go first.
    m_readable.reset();
    m_writable.reset();
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void WaylandConnection::onGlobal(void *data, wl_registry *, std::uint32_t name,
                                 const char *interface, std::uint32_t version)
{
    static_cast<WaylandConnection *>(data)->m_globals.push_back({name, interface, version});
}

void WaylandConnection::onGlobalRemove(void *data, wl_registry *, std::uint32_t name)
{
    auto &globals = static_cast<WaylandConnection *>(data)->m_globals;
    std::erase_if(globals, [name](const Global &global) { return global.name == name; });
}

bool WaylandConnection::offers(const char *interface) const
{
    return std::any_of(m_globals.begin(), m_globals.end(),
                       [interface](const Global &global) { return global.interface == interface; });
}

void *WaylandConnection::bind(const wl_interface &interface, std::uint32_t maxVersion,
                              std::uint32_t *boundVersion)
{
    for (const Global &global : m_globals) {
        if (global.interface != interface.name)
            continue;
        // A compositor at version 6 with a maxVersion of 4 binds at 4; one at version 1 binds at
        // 1. Callers check boundVersion before using later requests.
        const std::uint32_t version = std::min(global.version, maxVersion);
        if (boundVersion)
            *boundVersion = version;
        return wl_registry_bind(m_registry, global.name, &interface, version);
    }
    return nullptr;
}

bool WaylandConnection::roundTrip()
{
    return alive() && wl_display_roundtrip(m_display) >= 0;
}

bool WaylandConnection::alive() const
{
    return wl_display_get_error(m_display) == 0;
}

// The socket is readable: read what arrived (never blocks) and handle it.
void WaylandConnection::readAndDispatch()
{
    bool ok = true;
    // A nonzero result means events are still queued, and they must be handled before reading.
    // Zero announces a read, which wl_display_read_events then has to complete.
    while (ok && wl_display_prepare_read(m_display) != 0)
        ok = wl_display_dispatch_pending(m_display) >= 0;
    ok = ok && wl_display_read_events(m_display) >= 0 && wl_display_dispatch_pending(m_display) >= 0;
    if (!ok || !alive()) {
        // The compositor is gone: stop listening, or the dead socket would
        // wake the loop for ever. The pieces keep their last state.
        m_readable->setEnabled(false);
        return;
    }
    // Handlers may have queued requests, such as the acknowledgement of a configure.
    flush();
}

void WaylandConnection::flush()
{
    if (!alive())
        return;
    // Events already queued do not make the socket readable, so they are handled before the loop
    // waits on it.
    wl_display_dispatch_pending(m_display);
    // A full socket buffer takes the rest when it has room again.
    m_writable->setEnabled(wl_display_flush(m_display) < 0 && errno == EAGAIN);
}
