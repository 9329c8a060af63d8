#include "controls/SURLLabel.h"

#include "controls/AccessibleFactory.h"

TSURLLabel::TSURLLabel(Shell &shell, QWidget *parent)
    : TSSpeedLabel(parent), m_address(shell, *this)
{
    installAccessibleInterfaces();
    // A tab stop: Space or Enter opens the address.
    setFocusPolicy(Qt::StrongFocus);
}

void TSURLLabel::Click()
{
    TSSpeedLabel::Click();
    m_address.open();
}
