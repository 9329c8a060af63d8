#include "platform/x11/ForeignWindowEvents.h"

#include "platform/x11/X11Native.h"

#include <QSocketNotifier>

#include <cstdlib>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

std::shared_ptr<ForeignWindowEvents> ForeignWindowEvents::shared()
{
    static std::weak_ptr<ForeignWindowEvents> current;
    std::shared_ptr<ForeignWindowEvents> events = current.lock();
    if (!events) {
        events.reset(new ForeignWindowEvents);
        current = events;
    }
    return events;
}

ForeignWindowEvents::ForeignWindowEvents()
{
    // The toolkit's own display, whatever -display or DISPLAY named.
    xcb_connection_t *connection = xcb_connect(XDisplayString(x11Display()), nullptr);
    if (xcb_connection_has_error(connection)) {
        // Nothing to tell then: the strip keeps its first place and stack.
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    notifier_ =
        new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ForeignWindowEvents::dispatch);
}

ForeignWindowEvents::~ForeignWindowEvents()
{
    if (connection_)
        xcb_disconnect(connection_);
}

int ForeignWindowEvents::subscribe(Handler handler)
{
    handlers_.emplace(nextSubscription_, std::move(handler));
    return nextSubscription_++;
}

void ForeignWindowEvents::unsubscribe(int subscription)
{
    handlers_.erase(subscription);
}

void ForeignWindowEvents::select(const std::vector<std::uint32_t> &windows, std::uint32_t mask)
{
    if (!connection_)
        return;
    const std::uint32_t root = static_cast<std::uint32_t>(DefaultRootWindow(x11Display()));
    for (std::uint32_t window : windows) {
        std::uint32_t &selected = masks_[window];
        // Each window's own end is heard of, so that what is kept of it goes too.
        if (window != root)
            mask |= XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if ((selected & mask) == mask)
            continue;
        selected |= mask;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &selected);
    }
    xcb_flush(connection_);
}

void ForeignWindowEvents::dispatch()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
        // A handler may subscribe or unsubscribe: it runs on a copy.
        const std::map<int, Handler> handlers = handlers_;
        for (const auto &[subscription, handler] : handlers)
            handler(event);
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY)
            masks_.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
        std::free(event);
    }
}
