#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

// Events of windows that are not the program's (the root window's children
// coming, going and moving in the stack, other clients' properties), on an X
// connection of the program's own. On the toolkit's connection a selection
// of the root window's substructure would also bring it every request that
// other clients send the window manager about the toolkit's windows, which
// the toolkit would take as sent to it.
class ForeignWindowEvents final : public QObject
{
public:
    // The one connection, shared by whoever uses it, made on first use.
    static std::shared_ptr<ForeignWindowEvents> shared();
    ~ForeignWindowEvents() override;

    ForeignWindowEvents(const ForeignWindowEvents &) = delete;
    ForeignWindowEvents &operator=(const ForeignWindowEvents &) = delete;

    // `handler` is called with each event (an xcb_generic_event_t) until
    // unsubscribe is called with what this returns.
    using Handler = std::function<void(const void *event)>;
    int subscribe(Handler handler);
    void unsubscribe(int subscription);

    // Adds `mask` to the events this connection takes from each window.
    void select(const std::vector<std::uint32_t> &windows, std::uint32_t mask);

private:
    ForeignWindowEvents();
    void dispatch();

    xcb_connection_t *connection_ = nullptr;
    QSocketNotifier *notifier_ = nullptr;
    std::map<int, Handler> handlers_;
    int nextSubscription_ = 0;
    // What this connection takes from each window: it is the only one that
    // selects on it, so no round trip is needed to add to it.
    std::map<std::uint32_t, std::uint32_t> masks_;
};
