#include "controls/SSpeedLabel.h"

// None of the steps looks at whether the label is enabled.

TSSpeedLabel::TSSpeedLabel(QWidget *parent) : TSLabel(parent), m_normalColor(fontColor()) {}

void TSSpeedLabel::setNormalColor(const QColor &color)
{
    m_normalColor = color;
    setFontColor(color);
}

QColor TSSpeedLabel::fontColor() const
{
    return palette().color(QPalette::Active, QPalette::WindowText);
}

// A disabled label keeps the toolkit's greyed look; the colour shows again
// when it is enabled.
void TSSpeedLabel::setFontColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Active, QPalette::WindowText, color);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(colours);
}

void TSSpeedLabel::DoMouseEnter()
{
    m_inside = true;
    setFontColor(m_pressed ? m_mouseDownColor : m_mouseEnterColor);
    TSLabel::DoMouseEnter();
}

void TSSpeedLabel::DoMouseLeave()
{
    m_inside = false;
    setFontColor(m_pressed ? m_mouseDownColor : m_normalColor);
    TSLabel::DoMouseLeave();
}

void TSSpeedLabel::MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        m_pressed = true;
        setFontColor(m_mouseDownColor);
    }
    TSLabel::MouseDown(button);
}

void TSSpeedLabel::MouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        m_pressed = false;
        setFontColor(m_inside ? m_mouseEnterColor : m_normalColor);
    }
    TSLabel::MouseUp(button);
}
