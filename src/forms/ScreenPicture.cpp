/*
 * Paints a small monitor behind a block of buttons, and separately makes the pictures those
 * buttons wear. The widget sits beneath its siblings and lets clicks through.
 */
#include "forms/ScreenPicture.h"

#include <QPainter>

namespace {

constexpr int bezel = 4;
const QColor bezelColor(55, 58, 66);
const QColor desktopColor(52, 101, 164);

} // namespace

ScreenPicture::ScreenPicture(const QRect &desktop, QWidget *parent) : QWidget(parent)
{
    setGeometry(desktop.adjusted(-bezel, -bezel, bezel, bezel));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lower();
}

void ScreenPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bezelColor);
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
    // One pixel larger than the desktop rectangle on each side, leaving 3 of the 4 bezel pixels
    // visible.
    painter.fillRect(rect().adjusted(bezel - 1, bezel - 1, 1 - bezel, 1 - bezel), desktopColor);
}

QPixmap ScreenPicture::placeGlyph(int place, bool pressed, int side, qreal devicePixelRatio)
{
    QPixmap glyph(QSize(side, side) * devicePixelRatio);
    glyph.setDevicePixelRatio(devicePixelRatio);
    glyph.fill(Qt::transparent);
    const int column = (place - 1) % 3;
    const int row = (place - 1) / 3;
    const QSize strip(side * 2 / 5, 3);
    const int margin = 3;
    // Columns 0, 1 and 2 take none, half and all of the free width: with side 40 the strip is 16
    // wide, 18 are free, and x is 3, 12 or 21.
    const int x = margin + column * (side - 2 * margin - strip.width()) / 2;
    const int y = margin + row * (side - 2 * margin - strip.height()) / 2;
    QPainter painter(&glyph);
    const QRect bar(QPoint(x, y), strip);
    if (pressed) {
        painter.fillRect(bar.adjusted(-1, -1, 1, 1), QColor(20, 40, 20));
        painter.fillRect(bar, QColor(0, 255, 0));
    } else {
        painter.fillRect(bar, QColor(170, 190, 215));
    }
    return glyph;
}
