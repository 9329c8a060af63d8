#include "platform/x11/StrutWatch.h"

#include "platform/x11/ForeignWindowEvents.h"
#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"

#include <cstdlib>

#include <xcb/xcb.h>

StrutWatch::StrutWatch(std::function<void()> onChange)
    : onChange_(std::move(onChange)), events_(ForeignWindowEvents::shared()),
      strut_(X11Properties::atom("_NET_WM_STRUT")),
      strutPartial_(X11Properties::atom("_NET_WM_STRUT_PARTIAL")),
      workArea_(X11Properties::atom("_NET_WORKAREA"))
{
    using namespace X11Properties;
    const std::uint32_t root = rootWindow();
    events_->select({root}, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    // The windows that may carry struts now: the top-levels and the
    // clients the window manager lists. Later ones are taken as they come.
    std::vector<std::uint32_t> windows = children(root);
    const std::vector<std::uint32_t> clients =
        read(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    windows.insert(windows.end(), clients.begin(), clients.end());
    events_->select(windows, XCB_EVENT_MASK_PROPERTY_CHANGE);
    holders_ = withStruts(windows);
    subscription_ = events_->subscribe([this](const void *event) { windowChanged(event); });
}

StrutWatch::~StrutWatch()
{
    events_->unsubscribe(subscription_);
}

// The windows of `windows` that have struts, with one round trip for all.
std::set<std::uint32_t> StrutWatch::withStruts(const std::vector<std::uint32_t> &windows) const
{
    xcb_connection_t *connection = x11Connection();
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(windows.size());
    for (std::uint32_t window : windows) {
        cookies.emplace_back(
            xcb_get_property(connection, 0, window, strutPartial_, XCB_ATOM_CARDINAL, 0, 12),
            xcb_get_property(connection, 0, window, strut_, XCB_ATOM_CARDINAL, 0, 4));
    }
    std::set<std::uint32_t> found;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        bool has = false;
        for (const xcb_get_property_cookie_t cookie : {cookies[i].first, cookies[i].second}) {
            xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
            has = has || (reply && reply->type == XCB_ATOM_CARDINAL && reply->value_len > 0);
            std::free(reply);
        }
        if (has)
            found.insert(windows[i]);
    }
    return found;
}

void StrutWatch::windowChanged(const void *message)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint32_t root = X11Properties::rootWindow();
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event);
        if (created->parent == root)
            events_->select({created->window}, XCB_EVENT_MASK_PROPERTY_CHANGE);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (property->atom == strut_ || property->atom == strutPartial_) {
            if (hasStruts(property->window))
                holders_.insert(property->window);
            else
                holders_.erase(property->window);
            onChange_();
        } else if (property->window == root && property->atom == workArea_) {
            onChange_();
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (mapped->event == root &&
            (holders_.count(mapped->window) || hasStruts(mapped->window))) {
            holders_.insert(mapped->window);
            onChange_();
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto *unmapped = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
        if (unmapped->event == root && holders_.count(unmapped->window))
            onChange_();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto *destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (destroyed->event == root && holders_.erase(destroyed->window))
            onChange_();
        break;
    }
    default:
        break;
    }
}
