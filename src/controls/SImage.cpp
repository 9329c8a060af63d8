/*
 * Enter and leave events pass through overridable hooks that emit the signals, and a set picture
 * is painted here instead of by the base class.
 */
#include "controls/SImage.h"

#include <QPainter>

TSImage::TSImage(QWidget *parent) : ClickableLabel(parent) {}

void TSImage::DoMouseEnter()
{
    emit OnMouseEnter(this);
}

void TSImage::DoMouseLeave()
{
    emit OnMouseLeave(this);
}

void TSImage::enterEvent(QEnterEvent *event)
{
    ClickableLabel::enterEvent(event);
    // Set before the hook runs, so an override already reads the new inside().
    m_inside = true;
    DoMouseEnter();
}

void TSImage::leaveEvent(QEvent *event)
{
    ClickableLabel::leaveEvent(event);
    m_inside = false;
    DoMouseLeave();
}

void TSImage::paintEvent(QPaintEvent *event)
{
    if (pixmap().isNull()) {
        ClickableLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap());
    drawFocusFrame(painter);
}
