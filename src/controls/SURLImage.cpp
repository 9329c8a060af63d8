/*
 * The base class handles a click before the address is opened.
 */
#include "controls/SURLImage.h"

TSURLImage::TSURLImage(Shell &shell, QWidget *parent)
    : TSSpeedImage(parent), m_address(shell, *this)
{
}

void TSURLImage::Click()
{
    TSSpeedImage::Click();
    m_address.open();
}
