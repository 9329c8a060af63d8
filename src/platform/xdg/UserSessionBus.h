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

// Keeps the user's address and takes it out of the environment, so that
// what the toolkit loads as its application object is made (KDE's platform
// theme joins the session bus then) finds no bus. Call before that object is
// made; keepFromToolkit does it itself when nothing did.
void holdFromToolkit();

// Leaves the toolkit's default session-bus connection without a bus and
// puts the user's address back in the environment, for the programs we
// start; where the session has accessibility switched on, tells the
// toolkit's accessibility bridge the way to its bus and switches it on. Call once, after the
// application object is made and before anything else in the process uses
// the session bus or shows a window.
void keepFromToolkit();

// The user's session-bus address; empty when the session has none.
QString address();

// Our connection to the user's session bus, made on first use; not connected
// when the session has none.
QDBusConnection connection();

} // namespace UserSessionBus
