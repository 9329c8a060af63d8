/*
 * Paints a gradient bar with a rotated caption in a left margin that the menu's items keep clear
 * of. The setters store their value and request a repaint; paintEvent lets QMenu draw first and
 * then adds the bar within sideBarRect. Separator titles take another path: initStyleOption copies
 * them into the option text, where BarMenuStyle finds them for measuring and drawing.
 */
#include "controls/BarPopupMenu.h"

#include "controls/BarMenuStyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

BarPopupMenu::BarPopupMenu(QWidget *parent) : QMenu(parent), m_top(Qt::black), m_bottom(Qt::black)
{
    auto *style = new BarMenuStyle;
    // QWidget::setStyle takes no ownership, so the menu becomes the parent and deletes the style
    // with itself.
    style->setParent(this);
    setStyle(style);
    // The first entry may be a separator, and it stays.
    setSeparatorsCollapsible(false);
    // The flag is already true by default; the call is needed for the left margin it sets, 32 + 1
    // = 33 pixels.
    setSideBarVisible(true);
}

void BarPopupMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    if (action->isSeparator())
        option->text = action->property("hint").toString();
}

void BarPopupMenu::setSideBarVisible(bool visible)
{
    m_sideBarVisible = visible;
    const int left = visible ? sideBarWidth + sideBarSpace : 0;
    setContentsMargins(left, 0, 0, 0);
    update();
}

void BarPopupMenu::setSideBarCaption(const QString &caption)
{
    m_sideBarCaption = caption;
    update();
}

void BarPopupMenu::setSideBarColors(const QColor &top, const QColor &bottom)
{
    m_top = top;
    m_bottom = bottom;
    update();
}

QRect BarPopupMenu::sideBarRect() const
{
    if (!m_sideBarVisible)
        return {};
    // The bar stays inside the panel frame: with a frame of 2, a menu 200 high gets a bar from 2
    // that is 196 high.
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    return {frame, frame, sideBarWidth, height() - 2 * frame};
}

void BarPopupMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    if (!m_sideBarVisible)
        return;
    QPainter painter(this);
    paintSideBar(painter);
}

QFont BarPopupMenu::captionFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(captionPixelSize);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

void BarPopupMenu::paintSideBar(QPainter &painter) const
{
    const QRect bar = sideBarRect();
    // One colour per line of the screen, in proportion to the height: on a
    // scaled screen a line is a fraction of a logical pixel.
    const qreal ratio = devicePixelRatioF();
    const int lines = qMax(1, qRound(bar.height() * ratio));
    painter.setPen(Qt::NoPen);
    for (int line = 0; line < lines; ++line) {
        // Runs from 0 on the first line to exactly 1 on the last; a single line takes the top
        // colour and avoids dividing by zero. A bar 100 high at ratio 1.5 has 150 lines, each two
        // thirds of a logical pixel.
        const qreal t = lines > 1 ? qreal(line) / (lines - 1) : 0.0;
        const QColor colour = QColor::fromRgbF(
            float(m_top.redF() + (m_bottom.redF() - m_top.redF()) * t),
            float(m_top.greenF() + (m_bottom.greenF() - m_top.greenF()) * t),
            float(m_top.blueF() + (m_bottom.blueF() - m_top.blueF()) * t));
        painter.fillRect(QRectF(bar.left(), bar.top() + line / ratio, bar.width(), 1 / ratio),
                         colour);
    }

    const QFont font = captionFont();
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Cuts off a caption longer than the bar.
    painter.setClipRect(bar);
    const QFontMetrics metrics(font);
    // Turned to read from bottom to top, its line centred across the bar.
    painter.translate(bar.left() + (bar.width() - metrics.height()) / 2,
                      bar.bottom() + 1 - captionBottomMargin);
    // After this turn x runs up the screen and y runs to the right, so the ascent passed to
    // drawText moves the baseline rightwards across the bar.
    painter.rotate(-90);
    painter.drawText(0, metrics.ascent(), m_sideBarCaption);
}
