/*
 * The base class handles a click first; then the address, if any, is opened.
 */
#include "controls/SURLLabel.h"

TSURLLabel::TSURLLabel(Shell &shell, QWidget *parent)
    : TSSpeedLabel(parent), m_address(shell, *this)
{
}

void TSURLLabel::Click()
{
    TSSpeedLabel::Click();
    m_address.open();
}
