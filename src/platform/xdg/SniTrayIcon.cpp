/*
 * Shows one tray icon as a StatusNotifierItem on the session bus. show() opens a connection of the
 * icon's own, exports the object, takes a service name and registers that name with the panel's
 * watcher; hide() drops the connection again. A non-null m_watchers marks the icon as shown: the
 * setters store their values at any time but signal a change only then. Clicks arrive as calls
 * from the panel and leave as activated().
 */
#include "platform/xdg/SniTrayIcon.h"

#include "platform/xdg/SniWatcherAddress.h"
#include "platform/xdg/UserSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <mutex>

namespace {

const QString itemPath = QStringLiteral("/StatusNotifierItem");
// A watcher that hangs must not hold up the program for long.
constexpr int watcherTimeoutMs = 500;

QString nextServiceName()
{
    // Counted up for each icon, so process 4242 gets names ending in -4242-1, then -4242-2, and
    // two icons never share one.
    static int items = 0;
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++items);
}

} // namespace

SniTrayIcon::SniTrayIcon(QObject *parent) : TrayIconBackend(parent), m_service(nextServiceName())
{
    static std::once_flag typesKnown;
    // The bus library can only marshal these types once they are registered; once per process is
    // enough.
    std::call_once(typesKnown, [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<QList<SniPixmap>>();
        qDBusRegisterMetaType<SniToolTip>();
    });
}

SniTrayIcon::~SniTrayIcon()
{
    hide();
}

bool SniTrayIcon::hostRegistered()
{
    QDBusMessage get = QDBusMessage::createMethodCall(SniWatcherAddress::service, SniWatcherAddress::path,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << SniWatcherAddress::service << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusConnection bus = UserSessionBus::connection();
    if (!bus.isConnected())
        return false;
    // A timeout or an error comes back as another message type, so it counts as no host.
    const QDBusMessage reply = bus.call(get, QDBus::Block, watcherTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

void SniTrayIcon::show()
{
    if (m_watchers)
        return;
    // The service name is also the connection's name, by which registerWithWatcher() and hide()
    // find it again.
    QDBusConnection bus = QDBusConnection::connectToBus(UserSessionBus::address(), m_service);
    // Exported before the watcher hears of the item, so a panel that reads it at once finds it
    // there.
    bus.registerObject(itemPath, this,
                       QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals |
                           QDBusConnection::ExportAllProperties);
    bus.registerService(m_service);
    // A panel that restarts comes back with an empty watcher.
    m_watchers = new QDBusServiceWatcher(SniWatcherAddress::service, bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(m_watchers, &QDBusServiceWatcher::serviceRegistered, this, &SniTrayIcon::registerWithWatcher);
    registerWithWatcher();
}

// Leaving the bus takes the item off every watcher at once.
void SniTrayIcon::hide()
{
    if (!m_watchers)
        return;
    // The service watcher holds a reference to the connection, which closes only when the last one
    // is gone, so it goes first.
    delete m_watchers;
    m_watchers = nullptr;
    QDBusConnection::disconnectFromBus(m_service);
}

void SniTrayIcon::registerWithWatcher()
{
    QDBusMessage message = QDBusMessage::createMethodCall(SniWatcherAddress::service, SniWatcherAddress::path, SniWatcherAddress::service,
                                                          QStringLiteral("RegisterStatusNotifierItem"));
    message << m_service;
    // Does not wait for the reply, so a slow watcher cannot stall the program here.
    QDBusConnection(m_service).call(message, QDBus::NoBlock);
}

void SniTrayIcon::setIcon(const QIcon &icon)
{
    m_pixmaps = SniPixmap::of(icon);
    if (m_watchers)
        emit NewIcon();
}

void SniTrayIcon::setToolTip(const QString &text)
{
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    if (m_watchers)
        emit NewToolTip();
}

void SniTrayIcon::setStateText(const QString &text)
{
    if (text == m_stateText)
        return;
    m_stateText = text;
    // A changed state text is announced as a tooltip change.
    if (m_watchers)
        emit NewToolTip();
}

QString SniTrayIcon::id() const
{
    return QGuiApplication::applicationName();
}

void SniTrayIcon::Activate(int, int)
{
    emit activated(Click::Left);
}

// A middle click: nothing, as over any other icon of ours.
void SniTrayIcon::SecondaryActivate(int, int)
{
    emit activated(Click::Middle);
}

// After the button came up: our own menu opens at the pointer.
void SniTrayIcon::ContextMenu(int, int)
{
    emit activated(Click::Right);
}

void SniTrayIcon::Scroll(int, const QString &) {}
