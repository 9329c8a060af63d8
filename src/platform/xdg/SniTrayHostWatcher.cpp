#include "platform/xdg/SniTrayHostWatcher.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

SniTrayHostWatcher::SniTrayHostWatcher(QObject *parent)
    : TrayHostWatcher(parent),
      m_names(new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                      QDBusConnection::sessionBus(),
                                      QDBusServiceWatcher::WatchForOwnerChange, this))
{
    connect(m_names, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                if (!newOwner.isEmpty())
                    announced();
            });
}
