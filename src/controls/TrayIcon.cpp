#include "controls/TrayIcon.h"

#include <QCursor>
#include <QApplication>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>

TrayIcon::TrayIcon(const QString &hint, QObject *parent) : QObject(parent)
{
    setHint(hint);
}

TrayIcon::~TrayIcon()
{
    if (m_tray)
        m_tray->hide();
}

void TrayIcon::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        QSystemTrayIcon &shown = tray();
        shown.setIcon(shownIcon());
        shown.show();
    } else {
        m_tray->hide();
    }
}

void TrayIcon::setIcon(const QIcon &icon)
{
    m_icon = icon;
    if (m_tray)
        m_tray->setIcon(shownIcon());
}

void TrayIcon::setHint(const QString &hint)
{
    // What follows a vertical bar is not part of the tooltip.
    m_toolTip = hint.section(QLatin1Char('|'), 0, 0);
    if (m_tray)
        m_tray->setToolTip(m_toolTip);
}

// Made when first shown: the toolkit chooses the kind of tray as the first one
// is made, asking the session bus for a StatusNotifierItem host, and that need
// not hold up the splash.
QSystemTrayIcon &TrayIcon::tray()
{
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->setToolTip(m_toolTip);
        connect(m_tray, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { report(reason); });
    }
    return *m_tray;
}

QIcon TrayIcon::shownIcon() const
{
    if (!m_icon.isNull())
        return m_icon;
    // The program's icon: that of the window the tray icon belongs to.
    const auto *window = qobject_cast<const QWidget *>(parent());
    return window ? window->windowIcon() : QApplication::windowIcon();
}

void TrayIcon::report(int reason)
{
    Qt::MouseButton button;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        button = Qt::LeftButton;
        break;
    case QSystemTrayIcon::Context:
        button = Qt::RightButton;
        break;
    case QSystemTrayIcon::MiddleClick:
        button = Qt::MiddleButton;
        break;
    default: // the second click of a double click
        return;
    }
    emit clicked(this, button, QApplication::queryKeyboardModifiers(), QCursor::pos());
    if (button != Qt::RightButton || !m_popupMenu)
        return;
    // An XEmbed icon is a window of ours and hears the right button go down;
    // a StatusNotifierItem host asks from its own window, with the button up.
    if (QApplication::mouseButtons() & Qt::RightButton)
        openPopupMenuOnRelease();
    else
        openPopupMenuSoon();
}

// The menu opens when the right button comes up again over the icon (the
// press's grab sends the release there), as the context menu of a tray icon
// does on the original desktop.
void TrayIcon::openPopupMenuOnRelease()
{
    if (m_awaitingRelease)
        return;
    m_awaitingRelease = true;
    qApp->installEventFilter(this);
}

// At the cursor, once the request that asked for it has been answered.
void TrayIcon::openPopupMenuSoon()
{
    QTimer::singleShot(0, m_popupMenu, [menu = m_popupMenu] { menu->popup(QCursor::pos()); });
}

bool TrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType() &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        qApp->removeEventFilter(this);
        m_awaitingRelease = false;
        if (m_popupMenu)
            openPopupMenuSoon();
    }
    return QObject::eventFilter(watched, event);
}
