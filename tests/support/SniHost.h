#pragma once

#include <QDBusMessage>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a panel reads of one StatusNotifierItem.
struct SniItem {
    QString category;
    QString id;
    QString title;
    QString status;
    QString toolTipTitle;
    QString toolTipText;
    bool itemIsMenu = true;
    std::optional<QString> menu; // the object path of its exported menu, if it names one
    std::vector<QImage> pictures; // IconPixmap, as ARGB32 images
};

// The StatusNotifierHost side of a panel: registers with the watcher, reads
// the items' properties and clicks them as a panel does. Every call waits for
// its answer while the event loop runs, so a watcher in the same thread
// keeps serving.
class SniHost {
public:
    explicit SniHost(const QString &busAddress);
    ~SniHost();
    SniHost(const SniHost &) = delete;
    SniHost &operator=(const SniHost &) = delete;

    // Registers the host's name with the watcher, as a panel does with each new one.
    bool registerWithWatcher();
    // The watcher's RegisteredStatusNotifierItems.
    QStringList registeredItems();
    // An item ("service/path") as the watcher lists it; nothing when it cannot be read.
    std::optional<SniItem> read(const QString &item);
    // Calls a method with the pointer's position: Activate, ContextMenu, SecondaryActivate.
    bool click(const QString &item, const QString &method, int x, int y);

private:
    QDBusMessage call(const QDBusMessage &message);

    QString m_connectionName;
    QString m_name;
};
