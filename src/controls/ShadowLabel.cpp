#include "controls/ShadowLabel.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int textFlags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop;
constexpr int leftMargin = 1;
constexpr int shadowOffset = 1;
constexpr double metresPerInch = 0.0254;

// The caption as drawn: a single ampersand only marks the next character,
// which is underlined.
struct DrawnCaption {
    QString text;
    QList<qsizetype> marked; // indices into text
};

DrawnCaption drawnCaption(const QString &caption)
{
    DrawnCaption drawn;
    drawn.text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (++i == caption.size())
                break;
            if (caption[i] != QLatin1Char('&'))
                drawn.marked.append(drawn.text.size());
        }
        drawn.text += caption[i];
    }
    return drawn;
}

// Qt draws scaled glyphs above a size (64 device pixels) as outlines, and
// fills those blended whatever the font asks for; so they are filled here.
bool drawnAsOutline(const QPainter &painter)
{
    const QTransform &transform = painter.deviceTransform();
    if (transform.type() <= QTransform::TxTranslate)
        return false;
    const qreal scale = std::sqrt(std::abs(transform.determinant()));
    constexpr qreal largestGlyph = 32; // well below Qt's limit
    return painter.fontInfo().pixelSize() * scale > largestGlyph;
}

// The caption is drawn with whole pixels only, as Windows draws its bitmap
// fonts: a blended edge pixel is neither the letter's colour nor the white
// that a colour key cuts away, so it would show as a pale fringe.
QFont drawingFont(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    return font;
}

} // namespace

ShadowLabel::ShadowLabel(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    autoSize();
}

ShadowLabel::ShadowLabel(const QString &caption, const QFont &font, QWidget *parent)
    : QWidget(parent), m_caption(caption)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(font);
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
    const QFontMetrics metrics(drawingFont(font()));
    const int textWidth = metrics.horizontalAdvance(drawnCaption(m_caption).text);
    return {textWidth + 2 * leftMargin + shadowOffset, metrics.height() + shadowOffset};
}

void ShadowLabel::autoSize()
{
    resize(sizeHint());
}

void ShadowLabel::paintEvent(QPaintEvent *)
{
    // Drawn into 32 bits a pixel and copied: on a screen of 16 bits a pixel
    // the window's own pixels are 16-bit ones, and the toolkit garbles
    // unblended glyphs drawn straight into those. So the screen shows the
    // picture the colour key is cut from, at every depth.
    const qreal ratio = devicePixelRatioF();
    QImage picture((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    // Fonts sized in points come out at the window's size of a point.
    picture.setDotsPerMeterX(qRound(logicalDpiX() / metresPerInch));
    picture.setDotsPerMeterY(qRound(logicalDpiY() / metresPerInch));
    picture.fill(palette().window().color());
    QPainter painter(&picture);
    painter.setFont(drawingFont(font()));
    const QPoint textOrigin(leftMargin, 0);
    drawCaption(painter, textOrigin + QPoint(shadowOffset, shadowOffset), m_shadowColor);
    drawCaption(painter, textOrigin, m_fontColor);
    painter.end();
    QPainter(this).drawImage(0, 0, picture);
}

void ShadowLabel::drawCaption(QPainter &painter, QPoint topLeft, const QColor &color) const
{
    if (!drawnAsOutline(painter)) {
        painter.setPen(color);
        painter.drawText(QRect(topLeft, size()), textFlags, m_caption);
        return;
    }
    const DrawnCaption drawn = drawnCaption(m_caption);
    const QFontMetricsF metrics(painter.font());
    const qreal baseline = topLeft.y() + metrics.ascent();
    QPainterPath outline;
    outline.addText(topLeft.x(), baseline, painter.font(), drawn.text);
    for (qsizetype index : drawn.marked) {
        outline.addRect(topLeft.x() + metrics.horizontalAdvance(drawn.text.left(index)),
                        baseline + metrics.underlinePos(),
                        metrics.horizontalAdvance(drawn.text.at(index)), metrics.lineWidth());
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(outline, color);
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
