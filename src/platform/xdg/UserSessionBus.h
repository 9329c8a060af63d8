#pragma once

#include <QDBusConnection>
#include <QString>

// The user's session bus, kept from the toolkit and used by our own
// connection only. The toolkit takes its own D-Bus tray, whose items offer
// panels a menu path that they cannot use instead of asking for ours, as soon
// as its default session-bus connection finds a StatusNotifierItem host; it
// looks once per process, so it would also pin the choice of tray for the
// whole run.
namespace UserSessionBus {

// Leaves the toolkit's default session-bus connection without a bus and
// keeps the user's address for ours and, in the environment, for the
// programs we start; where the session has accessibility switched on, tells
// the toolkit's accessibility bridge the way to its bus. Call once, after the
// application object is made and before anything in the process uses the
// session bus or shows a window.
void keepFromToolkit();

// The user's session-bus address; empty when the session has none.
QString address();

// Our connection to the user's session bus, made on first use; not connected
// when the session has none.
QDBusConnection connection();

} // namespace UserSessionBus
