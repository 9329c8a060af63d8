#pragma once

#include <QString>

class QWidget;
class Shell;

// The address of a link control and what a click does with it.
class LinkAddress {
public:
    LinkAddress(Shell &shell, QWidget &control);

    QString url() const { return m_url; }
    // The control gets the hand cursor for an address and the default
    // cursor for none, whatever cursor it had.
    void setUrl(const QString &url);

    // Hands the address to the shell with the control's window as owner;
    // nothing without an address. Throws when the control is on no window.
    void open() const;

private:
    Shell &m_shell;
    QWidget &m_control;
    QString m_url;
};
