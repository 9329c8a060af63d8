#include "platform/x11/XEmbedTrayFirst.h"

#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"

#include <QByteArray>
#include <QDBusConnection>

#include <X11/Xlib.h>

namespace {

constexpr char busVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// Whether a tray manager owns the selection the toolkit's XEmbed icons dock by.
bool xembedTrayManaged()
{
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(x11Display()));
    return X11Properties::selectionOwner(X11Properties::atom(selection.constData())) != 0;
}

} // namespace

// The toolkit takes the D-Bus tray when the process's default session bus
// says a StatusNotifierItem host is registered; it asks once, at the first
// tray icon. Tried on this toolkit version: nothing makes that default
// connection before we do; it is made on first use from the address in the
// environment and kept, failed or not, for the whole run (the bus library also
// keeps that address for every later session-bus connection of the process).
// So making it under an address that cannot connect leaves the toolkit with
// no bus and the XEmbed tray; the user's address goes back into the
// environment at once, for the programs we start (the browser).
// The cost: the toolkit's other uses of the session bus, such as finding the
// accessibility bus, find none either while an XEmbed tray is there.
void preferXEmbedTray()
{
    if (!xembedTrayManaged())
        return;
    const bool wasSet = qEnvironmentVariableIsSet(busVariable);
    const QByteArray address = qgetenv(busVariable);
    qputenv(busVariable, "disabled:");
    QDBusConnection::sessionBus();
    if (wasSet)
        qputenv(busVariable, address);
    else
        qunsetenv(busVariable);
}
