#include "platform/QtTrayIcon.h"

#include <QSystemTrayIcon>

QtTrayIcon::QtTrayIcon(QObject *parent) : TrayIconBackend(parent), m_tray(new QSystemTrayIcon(this))
{
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            emit activated(Click::Left);
            break;
        case QSystemTrayIcon::Context:
            emit activated(Click::Right);
            break;
        case QSystemTrayIcon::MiddleClick:
            emit activated(Click::Middle);
            break;
        default:
            emit activated(Click::Double);
            break;
        }
    });
}

QtTrayIcon::~QtTrayIcon()
{
    m_tray->hide();
}

void QtTrayIcon::show()
{
    m_tray->show();
}

void QtTrayIcon::hide()
{
    m_tray->hide();
}

void QtTrayIcon::setIcon(const QIcon &icon)
{
    m_tray->setIcon(icon);
}

void QtTrayIcon::setToolTip(const QString &text)
{
    m_tray->setToolTip(text);
}
