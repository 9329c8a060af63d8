/*
 * Turns mouse and key events into overridable steps, each run behind a barrier that catches
 * exceptions. A left press arms a pending flag; the left release consumes it and, if the pointer
 * is still inside, runs Click before MouseUp. An accepted key goes through activate to the same
 * Click, without the mouse steps. The base Click is what emits the signal, so an override that
 * does not call it emits none.
 */
#include "controls/ClickableLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <utility>

ClickableLabel::ClickableLabel(QWidget *parent) : QLabel(parent) {}

template <typename Step>
void ClickableLabel::reportingErrors(Step &&step)
{
    // Catches what derives from std::exception; a thrown object of another type still passes
    // through.
    try {
        std::forward<Step>(step)();
    } catch (const std::exception &error) {
        report(error);
    }
}

void ClickableLabel::report(const std::exception &error) const
{
    if (m_onError)
        m_onError(error);
    else
        qWarning("%s", error.what());
}

void ClickableLabel::Click()
{
    emit clicked(this);
}

void ClickableLabel::MouseDown(Qt::MouseButton) {}

void ClickableLabel::MouseUp(Qt::MouseButton) {}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_clickPending = true;
    reportingErrors([&] { MouseDown(event->button()); });
}

// The second press of a double click is a press that clicks nothing, so a
// double click on a link opens it once.
void ClickableLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The pending flag is not armed here, so the release that follows finds it false and runs
    // MouseUp alone.
    event->accept();
    reportingErrors([&] { MouseDown(event->button()); });
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Worked out before the flag is cleared, and the flag is cleared before a step runs, so a
    // Click that opens a nested event loop does not find it still set.
    const bool click = event->button() == Qt::LeftButton && m_clickPending &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_clickPending = false;
    reportingErrors([&] {
        if (click)
            Click();
    });
    // A barrier of its own, so MouseUp runs even when Click has thrown.
    reportingErrors([&] { MouseUp(event->button()); });
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    const bool clicks = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Auto-repeat is turned away so that a held key clicks once.
    if (!clicks || !(focusPolicy() & Qt::TabFocus) || event->isAutoRepeat()) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    activate();
}

void ClickableLabel::activate()
{
    reportingErrors([this] { Click(); });
}

void ClickableLabel::paintEvent(QPaintEvent *event)
{
    // The base painting must be finished before a second painter opens on the same widget; the
    // frame then lies over the text.
    QLabel::paintEvent(event);
    QPainter painter(this);
    drawFocusFrame(painter);
}

void ClickableLabel::drawFocusFrame(QPainter &painter) const
{
    if (!hasFocus())
        return;
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}
