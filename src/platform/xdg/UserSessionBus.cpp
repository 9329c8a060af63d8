#include "platform/xdg/UserSessionBus.h"

#include "platform/xdg/AccessibilityBridge.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QString>
#include <QVariantMap>

#include <mutex>

namespace {

constexpr char busVariable[] = "DBUS_SESSION_BUS_ADDRESS";
const QString connectionName = QStringLiteral("kelvo-session-bus");

// The user's session bus, and the environment as it was before we held it.
struct HeldBus {
    bool held = false;
    QString address;
    bool variableWasSet = false;
    QByteArray variable;
};

HeldBus &heldBus()
{
    static HeldBus bus;
    return bus;
}

QString &userAddress()
{
    return heldBus().address;
}

constexpr char accessibilityVariable[] = "AT_SPI_BUS_ADDRESS";
const QString accessibilityService = QStringLiteral("org.a11y.Bus");
const QString accessibilityPath = QStringLiteral("/org/a11y/bus");
// A session service that hangs must not hold up the splash for long.
constexpr int accessibilityTimeoutMs = 500;

QDBusMessage askAccessibilityBus(const QString &interface, const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(accessibilityService, accessibilityPath, interface, method);
    message.setArguments(arguments);
    return UserSessionBus::connection().call(message, QDBus::Block, accessibilityTimeoutMs);
}

// The toolkit's bridge looks for the accessibility bus through its default
// connection, which finds no bus; it takes the address from the environment
// instead, but then counts as switched on whatever the session says. So it is
// given the address only where the session has accessibility on, or where the
// toolkit's own switch says always on, as it would have found it itself (it
// does not follow later changes either way).
void shareAccessibilityBus()
{
    const QDBusConnection bus = UserSessionBus::connection();
    if (qEnvironmentVariableIsSet(accessibilityVariable) || !bus.isConnected() ||
        !bus.interface()->isServiceRegistered(accessibilityService))
        return;
    const QString status = QStringLiteral("org.a11y.Status");
    const QDBusMessage states =
        askAccessibilityBus(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"), {status});
    if (states.type() != QDBusMessage::ReplyMessage || states.arguments().isEmpty())
        return;
    QVariantMap values;
    states.arguments().first().value<QDBusArgument>() >> values;
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") &&
        !values.value(QStringLiteral("IsEnabled")).toBool() &&
        !values.value(QStringLiteral("ScreenReaderEnabled")).toBool())
        return;
    const QDBusMessage address = askAccessibilityBus(accessibilityService, QStringLiteral("GetAddress"));
    if (address.type() == QDBusMessage::ReplyMessage && !address.arguments().isEmpty())
        qputenv(accessibilityVariable, address.arguments().first().toString().toLocal8Bit());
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

// Tried on this toolkit version: the default connection is made on first use
// from the address in the environment and kept, failed or not, for the whole
// run (the bus library also keeps that address for every later session-bus
// connection of the process, so ours connects by the address itself). In a
// KDE session its platform theme makes it while the application object is
// made; elsewhere nothing does before we do. Other users of the default
// connection find no bus either; the accessibility bridge is told the way to
// its own and switched on.
void UserSessionBus::holdFromToolkit()
{
    HeldBus &bus = heldBus();
    if (bus.held)
        return;
    bus.held = true;
    bus.address = addressOfSession();
    bus.variableWasSet = qEnvironmentVariableIsSet(busVariable);
    bus.variable = qgetenv(busVariable);
    qputenv(busVariable, "disabled:");
}

void UserSessionBus::keepFromToolkit()
{
    holdFromToolkit();
    QDBusConnection::sessionBus();
    const HeldBus &bus = heldBus();
    if (bus.variableWasSet)
        qputenv(busVariable, bus.variable);
    else
        qunsetenv(busVariable);
    shareAccessibilityBus();
    AccessibilityBridge::switchOnWhereGivenTheBus();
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
