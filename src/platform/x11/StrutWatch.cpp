#include "platform/x11/StrutWatch.h"

#include "platform/x11/ForeignWindowEvents.h"
#include "platform/x11/X11Properties.h"

#include <algorithm>

#include <xcb/xcb.h>

StrutWatch::StrutWatch(std::function<void()> onChange)
    : onChange_(std::move(onChange)), events_(ForeignWindowEvents::shared()),
      strut_(X11Properties::atom("_NET_WM_STRUT")),
      strutPartial_(X11Properties::atom("_NET_WM_STRUT_PARTIAL")),
      workArea_(X11Properties::atom("_NET_WORKAREA")),
      clientList_(X11Properties::atom("_NET_CLIENT_LIST"))
{
    using namespace X11Properties;
    const std::uint32_t root = rootWindow();
    events_->select({root}, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    // The windows that may carry struts now: the clients the window manager
    // lists, followed from now on, and the top-levels, most of them frames,
    // followed only where they carry struts already: a top-level without
    // struts is asked again when it is mapped. Later ones are taken as they
    // come.
    const std::vector<std::uint32_t> clients = read(root, clientList_, XCB_ATOM_WINDOW);
    clients_.insert(clients.begin(), clients.end());
    events_->select(clients, XCB_EVENT_MASK_PROPERTY_CHANGE);
    std::vector<std::uint32_t> windows = children(root);
    windows.insert(windows.end(), clients.begin(), clients.end());
    // A client the window manager frames but does not list (i3's bar): in a
    // frame that holds no listed client.
    for (const std::vector<std::uint32_t> &inside : childrenOfEach(children(root))) {
        const bool listed = std::any_of(inside.begin(), inside.end(),
                                        [&](std::uint32_t window) { return clients_.count(window); });
        if (!listed)
            windows.insert(windows.end(), inside.begin(), inside.end());
    }
    for (std::uint32_t window : havingAnyOf(windows, {strutPartial_, strut_}))
        take(window);
    subscription_ = events_->subscribe([this](const void *event) { windowChanged(event); });
}

StrutWatch::~StrutWatch()
{
    events_->unsubscribe(subscription_);
}

std::vector<std::uint32_t> StrutWatch::holders() const
{
    return {holders_.begin(), holders_.end()};
}

void StrutWatch::forget(std::uint32_t window)
{
    holders_.erase(window);
}

// Its own mapping, unmapping and end are followed too: a window the window
// manager framed tells them only to its frame and to itself.
bool StrutWatch::take(std::uint32_t window)
{
    if (!holders_.insert(window).second)
        return false;
    events_->select({window}, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    return true;
}

bool StrutWatch::hasStruts(std::uint32_t window) const
{
    return !X11Properties::havingAnyOf({window}, {strutPartial_, strut_}).empty();
}

// A client the window manager took before this watch selected its property
// changes may have had its struts set unseen.
void StrutWatch::takeNewClients()
{
    using namespace X11Properties;
    const std::vector<std::uint32_t> listed = read(rootWindow(), clientList_, XCB_ATOM_WINDOW);
    std::vector<std::uint32_t> added;
    for (std::uint32_t client : listed) {
        if (!clients_.count(client))
            added.push_back(client);
    }
    clients_ = {listed.begin(), listed.end()};
    if (added.empty())
        return;
    events_->select(added, XCB_EVENT_MASK_PROPERTY_CHANGE);
    bool more = false;
    for (std::uint32_t window : havingAnyOf(added, {strutPartial_, strut_}))
        more = take(window) || more;
    if (more)
        onChange_();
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
                take(property->window);
            else
                holders_.erase(property->window);
            onChange_();
        } else if (property->window == root && property->atom == workArea_) {
            onChange_();
        } else if (property->window == root && property->atom == clientList_) {
            takeNewClients();
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        // Into a frame: a panel the window manager frames, its struts
        // set before it asked to be shown, as panels do.
        const auto *moved = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        if (moved->event == root && moved->parent != root && !holders_.count(moved->window) &&
            hasStruts(moved->window)) {
            take(moved->window);
            onChange_();
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (holders_.count(mapped->window)) {
            onChange_();
        } else if (mapped->event == root && hasStruts(mapped->window)) {
            take(mapped->window);
            onChange_();
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto *unmapped = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
        if (holders_.count(unmapped->window))
            onChange_();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto *destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (holders_.erase(destroyed->window))
            onChange_();
        break;
    }
    default:
        break;
    }
}
