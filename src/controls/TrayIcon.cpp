#include "controls/TrayIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(const QString &hint, QObject *parent)
    : QObject(parent), m_tray(new QSystemTrayIcon(this))
{
    setHint(hint);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { report(reason); });
}

TrayIcon::~TrayIcon()
{
    m_tray->hide();
}

void TrayIcon::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        m_tray->setIcon(shownIcon());
        m_tray->show();
    } else {
        m_tray->hide();
    }
}

void TrayIcon::setIcon(const QIcon &icon)
{
    m_icon = icon;
    m_tray->setIcon(shownIcon());
}

void TrayIcon::setHint(const QString &hint)
{
    // What follows a vertical bar is not part of the tooltip.
    m_tray->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
}

QIcon TrayIcon::shownIcon() const
{
    return m_icon.isNull() ? QGuiApplication::windowIcon() : m_icon;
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
    emit clicked(this, button, QGuiApplication::queryKeyboardModifiers(), QCursor::pos());
    if (button == Qt::RightButton && m_popupMenu)
        m_popupMenu->popup(QCursor::pos());
}
