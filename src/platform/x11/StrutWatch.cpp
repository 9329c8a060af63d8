#include "platform/x11/StrutWatch.h"

#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"

#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xcb.h>

StrutWatch::StrutWatch(std::function<void()> onChange)
    : onChange_(std::move(onChange)), strut_(X11Properties::atom("_NET_WM_STRUT")),
      strutPartial_(X11Properties::atom("_NET_WM_STRUT_PARTIAL")),
      workArea_(X11Properties::atom("_NET_WORKAREA"))
{
    using namespace X11Properties;
    const std::uint32_t root = rootWindow();
    addEventMask({root}, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    // The windows that may carry struts now: the top-levels and the
    // clients the window manager lists. Later ones are taken as they come.
    std::vector<std::uint32_t> windows = children(root);
    const std::vector<std::uint32_t> clients =
        read(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    windows.insert(windows.end(), clients.begin(), clients.end());
    addEventMask(windows, XCB_EVENT_MASK_PROPERTY_CHANGE);
    for (std::uint32_t window : windows) {
        if (hasStruts(window))
            holders_.insert(window);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

StrutWatch::~StrutWatch()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool StrutWatch::hasStruts(std::uint32_t window) const
{
    using namespace X11Properties;
    return !read(window, strutPartial_, XCB_ATOM_CARDINAL).empty() ||
           !read(window, strut_, XCB_ATOM_CARDINAL).empty();
}

bool StrutWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint32_t root = X11Properties::rootWindow();
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event);
        if (created->parent == root)
            X11Properties::addEventMask({created->window}, XCB_EVENT_MASK_PROPERTY_CHANGE);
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
    return false;
}
