#pragma once

#include "platform/TrayHostWatcher.h"

class QDBusServiceWatcher;

// A StatusNotifierItem tray: the panel's watcher service takes the name
// org.kde.StatusNotifierWatcher on the session bus, and its host registers
// with it. A new holder of the name, and a host registering, is a new tray
// host. Without a session bus it never announces anything.
class SniTrayHostWatcher final : public TrayHostWatcher {
    Q_OBJECT
public:
    explicit SniTrayHostWatcher(QObject *parent = nullptr);

private slots:
    void hostRegistered();

private:
    QDBusServiceWatcher *m_names;
};
