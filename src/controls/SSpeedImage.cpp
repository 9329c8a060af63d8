/*
 * Swaps the shown pixmap between a normal, a hover and a pressed picture. Loaded() has to run once
 * the normal picture is set, or leaving and releasing would put back an empty one. While the
 * button is held, entering and leaving change no picture.
 */
#include "controls/SSpeedImage.h"

// Here the events come first and the picture changes after them.

TSSpeedImage::TSSpeedImage(QWidget *parent) : TSImage(parent) {}

void TSSpeedImage::Loaded()
{
    if (!pixmap().isNull())
        m_normalPicture = pixmap();
}

void TSSpeedImage::DoMouseEnter()
{
    // A directly connected slot that disables the image here keeps the hover picture from showing.
    TSImage::DoMouseEnter();
    if (isEnabled() && !m_pressed && !m_mouseEnterPicture.isNull())
        setPixmap(m_mouseEnterPicture);
}

void TSSpeedImage::DoMouseLeave()
{
    TSImage::DoMouseLeave();
    if (isEnabled() && !m_pressed && !m_mouseEnterPicture.isNull())
        setPixmap(m_normalPicture);
}

void TSSpeedImage::MouseDown(Qt::MouseButton button)
{
    TSImage::MouseDown(button);
    if (button != Qt::LeftButton || !isEnabled())
        return;
    m_pressed = true;
    if (!m_mouseDownPicture.isNull())
        setPixmap(m_mouseDownPicture);
}

void TSSpeedImage::MouseUp(Qt::MouseButton button)
{
    TSImage::MouseUp(button);
    if (button != Qt::LeftButton || !isEnabled())
        return;
    if (!m_mouseDownPicture.isNull()) {
        const bool hover = inside() && !m_mouseEnterPicture.isNull();
        setPixmap(hover ? m_mouseEnterPicture : m_normalPicture);
    }
    m_pressed = false;
}
