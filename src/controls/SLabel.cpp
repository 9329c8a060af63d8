/*
 * Passes enter and leave events to overridable hooks after the base class has handled them; the
 * hooks here emit the signals.
 */
#include "controls/SLabel.h"

TSLabel::TSLabel(QWidget *parent) : ClickableLabel(parent) {}

void TSLabel::DoMouseEnter()
{
    emit OnMouseEnter(this);
}

void TSLabel::DoMouseLeave()
{
    emit OnMouseLeave(this);
}

void TSLabel::enterEvent(QEnterEvent *event)
{
    ClickableLabel::enterEvent(event);
    DoMouseEnter();
}

void TSLabel::leaveEvent(QEvent *event)
{
    ClickableLabel::leaveEvent(event);
    DoMouseLeave();
}
