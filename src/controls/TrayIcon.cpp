#include "controls/TrayIcon.h"

#include <QCursor>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

TrayIcon::TrayIcon(const QString &name, const QString &hint, TrayArea &area, QObject *parent)
    : QObject(parent), m_area(area), m_name(name)
{
    setHint(hint);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active) {
        m_tray.reset();
        return;
    }
    // Made when shown, not before: finding out which tray the desktop has
    // need not hold up the splash.
    m_tray = m_area.createIcon(m_name);
    m_tray->setToolTip(m_toolTip);
    m_tray->setStateText(m_stateText);
    m_tray->setIcon(shownIcon());
    connect(m_tray.get(), &TrayIconBackend::activated, this, &TrayIcon::report);
    m_tray->show();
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

void TrayIcon::setStateText(const QString &text)
{
    m_stateText = text;
    if (m_tray)
        m_tray->setStateText(text);
}

QIcon TrayIcon::shownIcon() const
{
    if (!m_icon.isNull())
        return m_icon;
    // The program's icon: that of the window the tray icon belongs to.
    const auto *window = qobject_cast<const QWidget *>(parent());
    return window ? window->windowIcon() : QApplication::windowIcon();
}

void TrayIcon::report(TrayIconBackend::Click click)
{
    Qt::MouseButton button;
    switch (click) {
    case TrayIconBackend::Click::Left:
        button = Qt::LeftButton;
        break;
    case TrayIconBackend::Click::Right:
        button = Qt::RightButton;
        break;
    case TrayIconBackend::Click::Middle:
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
