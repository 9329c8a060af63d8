/*
 * Paints two pictures entirely in code, a cartoon figure and a donate button, at the device pixel
 * ratio asked for. Each starts as a transparent canvas, on which small helpers then paint in
 * logical coordinates. The helpers share one painter and leave their pen, brush and font behind,
 * so each sets what it needs before drawing. Later shapes cover earlier ones, which makes the
 * order of the calls part of the picture. Nothing is cached: each request draws anew.
 */
#include "forms/AboutFormArt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor skin(255, 214, 170);
const QColor skinShade(226, 168, 118);
const QColor outline(70, 40, 20);
const QColor hair(92, 52, 22);
const QColor shirt(255, 140, 26);
const QColor shirtShade(214, 96, 0);
const QColor trousers(44, 92, 180);
const QColor shoes(60, 34, 18);

QPixmap canvas(QSize size, qreal devicePixelRatio)
{
    // The pixmap is allocated in device pixels, then given the ratio so that painters on it work
    // in logical units. At ratio 2, a 10 by 10 size gives 20 by 20 pixels. The fill is needed
    // because a new pixmap's contents are undefined.
    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    return picture;
}

QPen outlinePen(qreal width = 1.6)
{
    return QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void groundShadow(QPainter &painter)
{
    // The gradient is round but the ellipse flat: the shade fades to nothing at the left and right
    // tips, yet 6 units above the centre its alpha is still 75 of 90.
    QRadialGradient shade(QPointF(50, 192), 36);
    shade.setColorAt(0, QColor(0, 0, 0, 90));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QPointF(50, 192), 36, 6);
}

void legsAndShoes(QPainter &painter)
{
    painter.setPen(outlinePen());
    painter.setBrush(trousers);
    painter.drawRoundedRect(QRectF(33, 128, 15, 54), 4, 4);
    painter.drawRoundedRect(QRectF(52, 128, 15, 54), 4, 4);
    painter.setBrush(shoes);
    // Angles are in sixteenths of a degree, so this is the upper half of the ellipse, closed by a
    // flat sole at y 184. It covers the trouser end at y 182.
    painter.drawChord(QRectF(25, 176, 25, 16), 0, 180 * 16);
    painter.drawChord(QRectF(50, 176, 25, 16), 0, 180 * 16);
}

void body(QPainter &painter)
{
    QPainterPath torso;
    torso.moveTo(30, 92);
    torso.quadTo(50, 80, 70, 92);
    torso.lineTo(72, 136);
    torso.quadTo(50, 142, 28, 136);
    torso.closeSubpath();
    // Both ends have the same y, so the shirt darkens from left to right only.
    QLinearGradient fill(28, 0, 72, 0);
    fill.setColorAt(0, shirt);
    fill.setColorAt(1, shirtShade);
    painter.setPen(outlinePen());
    painter.setBrush(fill);
    painter.drawPath(torso);
    // A lightning bolt on the shirt: the program's bright idea.
    QPainterPath bolt;
    bolt.moveTo(53, 100);
    bolt.lineTo(44, 116);
    bolt.lineTo(50, 116);
    bolt.lineTo(46, 130);
    bolt.lineTo(57, 111);
    bolt.lineTo(51, 111);
    bolt.closeSubpath();
    painter.setPen(QPen(QColor(150, 60, 0), 1));
    painter.setBrush(QColor(255, 236, 80));
    painter.drawPath(bolt);
}

void hand(QPainter &painter, QPointF centre)
{
    painter.setPen(outlinePen(1.3));
    painter.setBrush(skin);
    painter.drawEllipse(centre, 6, 6);
}

// The left arm waves above the head; the right one holds a key cap.
void arms(QPainter &painter)
{
    // Each sleeve is one path stroked twice: 8 wide over 11 wide leaves an edge of 1.5 on both
    // sides. Changing one width alone changes that edge.
    QPen sleeve(outline, 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen sleeveFill(shirt, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPainterPath waving;
    waving.moveTo(32, 96);
    waving.quadTo(14, 86, 14, 64);
    QPainterPath holding;
    holding.moveTo(68, 96);
    holding.quadTo(80, 112, 78, 130);
    painter.setBrush(Qt::NoBrush);
    for (const QPainterPath *arm : {&waving, &holding}) {
        painter.setPen(sleeve);
        painter.drawPath(*arm);
        painter.setPen(sleeveFill);
        painter.drawPath(*arm);
    }
    hand(painter, QPointF(14, 60));
    // Motion marks beside the waving hand.
    painter.setPen(QPen(outline, 1.2, Qt::SolidLine, Qt::RoundCap));
    // Arcs start at three o'clock and run counterclockwise: this one spans 100 to 200 degrees, the
    // left side of its box, and the next one -80 to 20, the right side.
    painter.drawArc(QRectF(2, 50, 8, 18), 100 * 16, 100 * 16);
    painter.drawArc(QRectF(18, 46, 8, 18), -80 * 16, 100 * 16);
}

void keyCap(QPainter &painter)
{
    const QRectF cap(72, 106, 24, 22);
    // The glow reaches alpha 0 at radius 18, the radius of the circle drawn with it, so no rim
    // shows.
    QRadialGradient glow(QPointF(84, 117), 18);
    glow.setColorAt(0, QColor(120, 255, 120, 150));
    glow.setColorAt(1, QColor(120, 255, 120, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(84, 117), 18, 18);
    painter.setPen(outlinePen(1.3));
    painter.setBrush(QColor(236, 236, 240));
    painter.drawRoundedRect(cap, 4, 4);
    painter.setBrush(QColor(40, 220, 60));
    painter.drawEllipse(QPointF(90, 111), 2.5, 2.5);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A pixel size keeps the letter in proportion to the cap whatever the screen's DPI.
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(50, 50, 60));
    // The box stops at x 91 and starts at y 111, short of the cap's right and top edges, to leave
    // the corner to the green light.
    painter.drawText(QRectF(72, 111, 19, 17), Qt::AlignCenter, QStringLiteral("A"));
    // Held from below.
    hand(painter, QPointF(80, 131));
}

void head(QPainter &painter)
{
    painter.setPen(outlinePen());
    painter.setBrush(skinShade);
    painter.drawRect(QRectF(45, 76, 10, 8));
    // Ears, then the face over them.
    painter.setBrush(skin);
    painter.drawEllipse(QPointF(23, 52), 5, 7);
    painter.drawEllipse(QPointF(77, 52), 5, 7);
    painter.drawEllipse(QPointF(50, 50), 27, 29);

    // The outer hairline runs from left to right over the top, then four curves lead back to the
    // starting point as locks over the forehead.
    QPainterPath fringe;
    fringe.moveTo(23, 48);
    fringe.quadTo(22, 20, 50, 19);
    fringe.quadTo(78, 20, 77, 48);
    fringe.quadTo(70, 34, 60, 32);
    fringe.quadTo(56, 40, 46, 34);
    fringe.quadTo(38, 38, 31, 34);
    fringe.quadTo(26, 40, 23, 48);
    painter.setBrush(hair);
    painter.drawPath(fringe);

    // Eyes with a highlight each.
    for (const qreal x : {40.0, 60.0}) {
        // Set again for each eye, because the pupil and highlight below switch the pen off.
        painter.setPen(outlinePen(1.2));
        painter.setBrush(QColor(250, 250, 250));
        painter.drawEllipse(QPointF(x, 52), 5.5, 6.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 40));
        painter.drawEllipse(QPointF(x + 1, 53), 3, 3.5);
        painter.setBrush(QColor(250, 250, 250));
        painter.drawEllipse(QPointF(x + 2, 51.5), 1, 1);
    }
    // The cheeks have no outline because the eye loop leaves the painter without a pen.
    painter.setBrush(QColor(255, 150, 150, 150));
    painter.drawEllipse(QPointF(32, 63), 5, 3);
    painter.drawEllipse(QPointF(68, 63), 5, 3);

    // Two curves share their end points. At x 50 the lower one reaches y 70 and the upper one y
    // 67, so the mouth is 3 units thick there and tapers to the corners.
    QPainterPath smile;
    smile.moveTo(40, 64);
    smile.quadTo(50, 76, 60, 64);
    smile.quadTo(50, 70, 40, 64);
    painter.setPen(outlinePen(1.4));
    painter.setBrush(QColor(200, 60, 60));
    painter.drawPath(smile);
}

void donateText(QPainter &painter, const QRectF &area)
{
    // The size steps down from 13 to at most 7 pixels, aiming for 4 free units on each side. At 7
    // it stops even if the word is still too wide.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(13);
    // Narrower until the word fits with a margin on both sides.
    while (font.pixelSize() > 7 &&
           QFontMetricsF(font).horizontalAdvance(QStringLiteral("DONATE")) > area.width() - 8)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(QColor(255, 244, 200));
    // The light copy goes first and 1 unit lower, so it shows as a bright edge under the dark
    // word.
    painter.drawText(area.translated(0, 1), Qt::AlignCenter, QStringLiteral("DONATE"));
    painter.setPen(QColor(0, 40, 110));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("DONATE"));
}

} // namespace

namespace AboutFormArt {

namespace {

QPixmap drawnCartoonFigure(qreal devicePixelRatio)
{
    QPixmap picture = canvas(FigureSize, devicePixelRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    groundShadow(painter);
    legsAndShoes(painter);
    // The arms come before the body so that the shirt hides their shoulder ends. The key cap comes
    // last, over sleeve and shirt, and draws its own hand on top.
    arms(painter);
    body(painter);
    head(painter);
    keyCap(painter);
    return picture;
}

QPixmap drawnDonateButton(qreal devicePixelRatio)
{
    QPixmap picture = canvas(DonateButtonSize, devicePixelRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is 1 unit wide and centred on this rectangle, so half a unit of inset keeps all
    // of it on the canvas.
    const QRectF button = QRectF(QPointF(0, 0), QSizeF(DonateButtonSize)).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gold(0, 0, 0, button.height());
    gold.setColorAt(0, QColor(255, 226, 130));
    gold.setColorAt(0.5, QColor(255, 196, 57));
    gold.setColorAt(1, QColor(240, 160, 20));
    painter.setPen(QPen(QColor(176, 110, 0), 1));
    painter.setBrush(gold);
    painter.drawRoundedRect(button, 13, 13);
    // A shine along the upper half.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    // The shine starts 2 units below the button's top and ends 1 unit above its middle.
    painter.drawRoundedRect(button.adjusted(4, 2, -4, -button.height() / 2 - 1), 7, 7);
    donateText(painter, button);
    return picture;
}

} // namespace

// Any value other than Figure gives the donate button.
QPixmap drawnPicture(Picture picture, qreal devicePixelRatio)
{
    return picture == Figure ? drawnCartoonFigure(devicePixelRatio)
                             : drawnDonateButton(devicePixelRatio);
}

} // namespace AboutFormArt
