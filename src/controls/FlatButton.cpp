/*
 * Paints a checkable button from three inputs: the checked or pressed state, the hover flag and
 * the focus. The enter and leave handlers keep m_hovered current and request the repaint that
 * shows it. At rest, only the glyph is drawn.
 */
#include "controls/FlatButton.h"

#include <QPainter>

FlatButton::FlatButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
}

void FlatButton::setGlyphs(const QPixmap &glyph, const QPixmap &checkedGlyph)
{
    m_glyph = glyph;
    m_checkedGlyph = checkedGlyph;
    update();
}

void FlatButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const bool sunken = isChecked() || isDown();
    if (sunken)
        painter.fillRect(rect(), QColor(255, 255, 255, 70));
    if (sunken || m_hovered) {
        const QColor light(255, 255, 255), dark(40, 40, 40);
        // Swapping the two pens turns the raised edge into a sunken one.
        painter.setPen(sunken ? dark : light);
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(sunken ? light : dark);
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());
    }
    // Chosen by the checked state alone, so a press sinks the button but keeps its glyph until the
    // state changes.
    const QPixmap &glyph = isChecked() ? m_checkedGlyph : m_glyph;
    if (!glyph.isNull()) {
        // Logical size, so a high-resolution pixmap is not drawn too large.
        const QSize size = glyph.deviceIndependentSize().toSize();
        const QPoint offset = sunken ? QPoint(1, 1) : QPoint();
        painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2)
                                     + offset,
                                 size),
                           glyph);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
        // drawRect reaches one pixel beyond the rectangle's size, hence -3: at a width of 24 the
        // outline runs from 2 to 21, two pixels in from both sides.
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}
