/*
 * Couples a link's address with its control's cursor, and passes the address to the shell on
 * request. The shell and control are held by reference, not owned, and must stay valid while this
 * object is used.
 */
#include "controls/LinkAddress.h"

#include "platform/Shell.h"

#include <QWidget>

#include <stdexcept>

LinkAddress::LinkAddress(Shell &shell, QWidget &control) : m_shell(shell), m_control(control) {}

void LinkAddress::setUrl(const QString &url)
{
    m_url = url;
    if (url.isEmpty())
        m_control.unsetCursor();
    else
        m_control.setCursor(Qt::PointingHandCursor);
}

void LinkAddress::open() const
{
    if (m_url.isEmpty())
        return;
    // A control without a parent widget is a window of its own, on no window.
    if (!m_control.parentWidget()) {
        throw std::runtime_error(QStringLiteral("Control '%1' has no parent window")
                                     .arg(m_control.objectName())
                                     .toStdString());
    }
    // window() climbs to the top-level widget, as a child widget often has no window handle of its
    // own.
    m_shell.open(m_control.window()->windowHandle(), m_url, Shell::ShowCommand::Show);
}
