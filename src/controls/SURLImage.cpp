#include "controls/SURLImage.h"

#include "controls/AccessibleFactory.h"

TSURLImage::TSURLImage(Shell &shell, QWidget *parent)
    : TSSpeedImage(parent), m_address(shell, *this)
{
    installAccessibleInterfaces();
    // A tab stop: Space or Enter opens the address.
    setFocusPolicy(Qt::StrongFocus);
}

void TSURLImage::Click()
{
    TSSpeedImage::Click();
    m_address.open();
}
