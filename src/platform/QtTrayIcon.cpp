#include "platform/QtTrayIcon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QPlatformSurfaceEvent>
#include <QSystemTrayIcon>
#include <QWindow>

QtTrayIcon::QtTrayIcon(WindowMade windowMade, QObject *parent)
    : TrayIconBackend(parent), m_tray(new QSystemTrayIcon(this)), m_windowMade(std::move(windowMade))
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
        // Takes Unknown as well as DoubleClick, so no activation goes unreported.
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
    if (!m_windowMade) {
        m_tray->show();
        return;
    }
    // The toolkit makes the icon's window and docks it within show(): only
    // then can a window made be told apart as this icon's.
    qApp->installEventFilter(this);
    m_tray->show();
    qApp->removeEventFilter(this);
}

bool QtTrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::PlatformSurface && watched->isWindowType() &&
        static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated)
    {
        m_window = static_cast<QWindow *>(watched);
        m_windowMade(m_window);
        nameWindow();
    }
    return TrayIconBackend::eventFilter(watched, event);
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
    m_toolTip = text;
    nameWindow();
}

void QtTrayIcon::setStateText(const QString &text)
{
    m_stateText = text;
    nameWindow();
}

// The window's accessible name and title, "key name, state": the toolkit
// leaves a docked (embedded) window out of the program's accessible tree, so
// a tray host that names its icons reads the title. The tooltip stays the key's name.
void QtTrayIcon::nameWindow()
{
    if (!m_window)
        return;
    const QString name = m_stateText.isEmpty() ? m_toolTip : m_toolTip + QStringLiteral(", ") + m_stateText;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == m_window) {
            widget->setAccessibleName(name);
            widget->setWindowTitle(name);
        }
    }
}
