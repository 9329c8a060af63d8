#include "platform/xdg/UserSessionBus.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <mutex>

namespace {

constexpr char busVariable[] = "DBUS_SESSION_BUS_ADDRESS";
const QString connectionName = QStringLiteral("kelvo-session-bus");

QString &userAddress()
{
    static QString address;
    return address;
}

// Where the bus library looks when the environment names no bus: the user's
// bus socket in the runtime folder. It never starts a bus for us.
QString addressOfSession()
{
    if (qEnvironmentVariableIsSet(busVariable))
        return qEnvironmentVariable(busVariable);
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !QFileInfo(socket).exists())
        return {};
    return QStringLiteral("unix:path=") + socket;
}

} // namespace

// Tried on this toolkit version: nothing makes the default connection before
// we do; it is made on first use from the address in the environment and
// kept, failed or not, for the whole run (the bus library also keeps that
// address for every later session-bus connection of the process, so ours
// connects by the address itself). Other users of the default connection,
// such as the accessibility bridge looking for its bus, find none either.
void UserSessionBus::keepFromToolkit()
{
    userAddress() = addressOfSession();
    const bool wasSet = qEnvironmentVariableIsSet(busVariable);
    const QByteArray address = qgetenv(busVariable);
    qputenv(busVariable, "disabled:");
    QDBusConnection::sessionBus();
    if (wasSet)
        qputenv(busVariable, address);
    else
        qunsetenv(busVariable);
}

QString UserSessionBus::address()
{
    return userAddress();
}

// Tried once: the session's bus does not move while we run.
QDBusConnection UserSessionBus::connection()
{
    static std::once_flag tried;
    std::call_once(tried, [] {
        if (!userAddress().isEmpty())
            QDBusConnection::connectToBus(userAddress(), connectionName);
    });
    return QDBusConnection(connectionName);
}
