#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QDBusServiceWatcher;

// The StatusNotifierWatcher a panel runs: it holds org.kde.StatusNotifierWatcher
// on the bus and keeps the list of registered items ("service/path") and
// hosts, dropping those whose connection leaves the bus. Each start is a new
// connection, so a stop and a start look like a panel that died and came back.
class SniWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit SniWatcher(const QString &busAddress, QObject *parent = nullptr);
    ~SniWatcher() override;

    // Claims the name; false (with a warning) when that fails.
    bool start();
    // Leaves the bus, as a panel does when it crashes.
    void stop();

    QStringList registeredItems() const;
    bool isHostRegistered() const;
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString &serviceOrPath);
    void RegisterStatusNotifierHost(const QString &service);

signals:
    void StatusNotifierItemRegistered(const QString &item);
    void StatusNotifierItemUnregistered(const QString &item);
    void StatusNotifierHostRegistered();

private:
    void connectionLeft(const QString &owner);

    QString m_address;
    QString m_connectionName;
    QDBusServiceWatcher *m_peers = nullptr;
    // What registered, and the connection that registered it.
    struct Registration {
        QString name;
        QString owner;
        bool isHost;
    };
    std::vector<Registration> m_registered;
};
