/*
 * Listens on the shared session-bus connection for two events, a new owner of the watcher's name
 * and a host registering with it, and passes both on through announced(). One panel start can
 * therefore announce twice.
 */
#include "platform/xdg/SniTrayHostWatcher.h"

#include "platform/xdg/SniWatcherAddress.h"
#include "platform/xdg/UserSessionBus.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

SniTrayHostWatcher::SniTrayHostWatcher(QObject *parent)
    : TrayHostWatcher(parent),
      m_names(new QDBusServiceWatcher(SniWatcherAddress::service, UserSessionBus::connection(),
                                      QDBusServiceWatcher::WatchForOwnerChange, this))
{
    connect(m_names, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // An empty new owner means that the name was given up, which is no new host. A
                // direct handover from one owner to another does count.
                if (!newOwner.isEmpty())
                    announced();
            });
    // Items are shown only once a host registered, which may come a little
    // after the watcher itself.
    UserSessionBus::connection().connect(SniWatcherAddress::service, SniWatcherAddress::path, SniWatcherAddress::service,
                                         QStringLiteral("StatusNotifierHostRegistered"), this,
                                         SLOT(hostRegistered()));
}

void SniTrayHostWatcher::hostRegistered()
{
    announced();
}
