#include "controls/ShadowLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int textFlags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop;
constexpr int leftMargin = 1;
constexpr int shadowOffset = 1;

// The caption as drawn: a single ampersand only marks the next character.
QString drawnText(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && ++i == caption.size())
            break;
        text += caption[i];
    }
    return text;
}

} // namespace

ShadowLabel::ShadowLabel(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    autoSize();
}

void ShadowLabel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    autoSize();
    update();
    emit appearanceChanged();
}

void ShadowLabel::setFontColor(const QColor &color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    update();
    emit appearanceChanged();
}

QSize ShadowLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(drawnText(m_caption));
    return {textWidth + 2 * leftMargin + shadowOffset, metrics.height() + shadowOffset};
}

void ShadowLabel::autoSize()
{
    resize(sizeHint());
}

void ShadowLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setFont(font());
    const QRect textRect = rect().adjusted(leftMargin, 0, 0, 0);
    painter.setPen(m_shadowColor);
    painter.drawText(textRect.translated(shadowOffset, shadowOffset), textFlags, m_caption);
    painter.setPen(m_fontColor);
    painter.drawText(textRect, textFlags, m_caption);
}

void ShadowLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        autoSize();
        emit appearanceChanged();
    }
}

void ShadowLabel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit appearanceChanged();
}

void ShadowLabel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit appearanceChanged();
}

void ShadowLabel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit appearanceChanged();
}
