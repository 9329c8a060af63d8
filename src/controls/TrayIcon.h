#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "platform/TrayArea.h"

#include <memory>

// One icon in the notification area. It is shown only while active; its
// picture can change at any time and shows at once while active. Until a
// picture is set it shows the application icon. Each activation puts it in
// the kind of tray the area offers at that moment.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // The name tells the tray this icon from the program's others; the hint
    // is the tooltip, which may change.
    TrayIcon(const QString &name, const QString &hint, TrayArea &area, QObject *parent = nullptr);
    ~TrayIcon() override;

    bool isActive() const { return m_active; }
    void setActive(bool active);

    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);

    void setHint(const QString &hint);
    // The state a screen reader says beside the hint ("On", "Off").
    void setStateText(const QString &text);

    // The menu that a right click opens at the cursor, after `clicked`.
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    // Free for the owner's use.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    // A mouse button went over the icon; position in screen coordinates.
    // The second click of a double click is not reported.
    void clicked(TrayIcon *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                 QPoint position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QIcon shownIcon() const;
    void openPopupMenuOnRelease();
    void openPopupMenuSoon();
    void report(TrayIconBackend::Click click);

    TrayArea &m_area;
    QString m_name;
    std::unique_ptr<TrayIconBackend> m_tray; // while active
    QIcon m_icon;
    QString m_toolTip;
    QString m_stateText;
    QPointer<QMenu> m_popupMenu;
    bool m_awaitingRelease = false;
    int m_tag = 0;
    bool m_active = false;
};
