#pragma once

#include "platform/TrayIconBackend.h"
#include "platform/xdg/SniPixmap.h"

#include <QList>
#include <QString>

class QDBusServiceWatcher;

// Our own StatusNotifierItem, on a session-bus connection of its own under
// the name org.kde.StatusNotifierItem-<pid>-<n>, registered with the panel's
// watcher while shown and again with each new watcher. It offers no menu of
// any kind, so that panels ask it to open ours (ContextMenu) instead of
// drawing one of their own.
class SniTrayIcon final : public TrayIconBackend {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ id)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QList<SniPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
public:
    explicit SniTrayIcon(QObject *parent = nullptr);
    ~SniTrayIcon() override;

    // Whether the session bus has a watcher that a host registered with:
    // only then does anyone show the items.
    static bool hostRegistered();

    void show() override;
    void hide() override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &text) override;
    void setStateText(const QString &text) override;

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QList<SniPixmap> iconPixmap() const { return m_pixmaps; }
    // Title the key's name, description its state.
    SniToolTip toolTip() const { return {{}, {}, m_toolTip, m_stateText}; }
    bool itemIsMenu() const { return false; }

public slots:
    // What the host asks, with the pointer's position.
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString &orientation);

signals:
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewToolTip();

private:
    void registerWithWatcher();

    const QString m_service;
    QDBusServiceWatcher *m_watchers = nullptr; // while shown
    QList<SniPixmap> m_pixmaps;
    QString m_toolTip;
    QString m_stateText;
};
