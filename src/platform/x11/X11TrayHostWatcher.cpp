#include "platform/x11/X11TrayHostWatcher.h"

#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"

#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xcb.h>
#include <X11/Xlib.h>

X11TrayHostWatcher::X11TrayHostWatcher(QObject *parent) : TrayHostWatcher(parent)
{
    Display *display = x11Display();
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(display));
    char *names[] = {const_cast<char *>("MANAGER"), const_cast<char *>(selection.constData())};
    Atom atoms[2] = {};
    XInternAtoms(display, names, 2, False, atoms);
    manager_ = static_cast<std::uint32_t>(atoms[0]);
    traySelection_ = static_cast<std::uint32_t>(atoms[1]);
    // Qt already listens to the root window's structure events, which carry
    // the announcement: no selection of our own.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool X11TrayHostWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    if (client->type != manager_ || client->format != 32 ||
        client->data.data32[1] != traySelection_)
        return false;
    announced();
    // Qt docks every icon again at each announcement it sees, some 10 ms of
    // work; it only needs to hear of a new owner, once.
    const std::uint32_t owner = client->data.data32[2];
    if (owner == ownerToldQt_ || owner != currentOwner())
        return true;
    ownerToldQt_ = owner;
    return false;
}

std::uint32_t X11TrayHostWatcher::currentOwner() const
{
    return X11Properties::selectionOwner(traySelection_);
}
