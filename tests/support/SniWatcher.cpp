/*
 * Serves the watcher object on a bus connection of its own, with the slots, signals and properties
 * of this class exported to D-Bus. A registration is stored together with the connection that sent
 * it, and a QDBusServiceWatcher reports when that connection leaves, so that its entries are
 * dropped. Calls can arrive once start() has succeeded; stop() empties the list again.
 */
#include "SniWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

#include <algorithm>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
int connections = 0;

} // namespace

SniWatcher::SniWatcher(const QString &busAddress, QObject *parent)
    : QObject(parent), m_address(busAddress)
{
}

SniWatcher::~SniWatcher()
{
    stop();
}

bool SniWatcher::start()
{
    stop();
    // Set before connecting, so that stop() also cleans up after a start that failed halfway.
    m_connectionName = QStringLiteral("sni-watcher-%1").arg(++connections);
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!bus.isConnected()) {
        qWarning("watcher: no bus at %s", qPrintable(m_address));
        return false;
    }
    m_peers = new QDBusServiceWatcher(this);
    m_peers->setConnection(bus);
    m_peers->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_peers, &QDBusServiceWatcher::serviceUnregistered, this, &SniWatcher::connectionLeft);
    // The object is exported before the name is claimed, so a client that sees the name appear
    // finds the object behind it.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(watcherService)) {
        qWarning("watcher: cannot take %s: %s", qPrintable(watcherService),
                 qPrintable(bus.lastError().message()));
        return false;
    }
    return true;
}

void SniWatcher::stop()
{
    if (m_connectionName.isEmpty())
        return;
    delete m_peers;
    m_peers = nullptr;
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
    // Emptied without any unregistered signals, since a crashed panel sends none.
    m_registered.clear();
}

QStringList SniWatcher::registeredItems() const
{
    QStringList items;
    for (const Registration &registration : m_registered) {
        if (!registration.isHost)
            items << registration.name;
    }
    return items;
}

bool SniWatcher::isHostRegistered() const
{
    return std::any_of(m_registered.begin(), m_registered.end(),
                       [](const Registration &registration) { return registration.isHost; });
}

// Items name their own service, or only a path on the connection that calls.
void SniWatcher::RegisterStatusNotifierItem(const QString &serviceOrPath)
{
    const QString sender = message().service();
    const bool pathOnly = serviceOrPath.startsWith(QLatin1Char('/'));
    // From sender ":1.7", "/Item" becomes ":1.7/Item", while "org.example.App" becomes
    // "org.example.App/StatusNotifierItem".
    const QString item = pathOnly ? sender + serviceOrPath
                                  : serviceOrPath + QStringLiteral("/StatusNotifierItem");
    // Registering the same item again adds no second entry and sends no signal.
    if (registeredItems().contains(item))
        return;
    m_registered.push_back({item, sender, false});
    m_peers->addWatchedService(sender);
    emit StatusNotifierItemRegistered(item);
}

void SniWatcher::RegisterStatusNotifierHost(const QString &service)
{
    // Asked before the new host is added, as the answer would be no otherwise.
    const bool first = !isHostRegistered();
    m_registered.push_back({service, message().service(), true});
    m_peers->addWatchedService(message().service());
    if (first)
        emit StatusNotifierHostRegistered();
}

void SniWatcher::connectionLeft(const QString &owner)
{
    m_peers->removeWatchedService(owner);
    // Entries to keep move to the front, the leaver's to the back, both in their old order. One
    // connection may have registered several.
    const auto gone = std::stable_partition(m_registered.begin(), m_registered.end(),
                                            [&](const Registration &r) { return r.owner != owner; });
    // Copied out so that the list is already up to date when the signals go out; whoever reads it
    // in response no longer finds the lost items.
    std::vector<Registration> left(gone, m_registered.end());
    m_registered.erase(gone, m_registered.end());
    for (const Registration &registration : left) {
        if (!registration.isHost)
            emit StatusNotifierItemUnregistered(registration.name);
    }
}
