/*
 * Draws the program's icons and its splash banner as vector pictures. A drawing function works on
 * a painter scaled to a 16-unit grid; onGrid does the scaling and PaintedIconEngine turns the
 * result into an icon. The key states and the padlock also have numbers, which preparedDrawing
 * maps to drawings; preparedIcon adds a lookup of pixels drawn ahead, while drawnPreparedPicture
 * leaves the lookup out. The crisp helpers read the painter's current transform to put edges on
 * whole pixels, so scaling and moving must be done before they are called, and rotation undone.
 */
#include "forms/MainFormArt.h"

#include "controls/ImageList.h"
#include "controls/PaintedIconEngine.h"
#include "forms/PrerenderedArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// Every picture is designed on a grid of 16 x 16 units and scaled to the size asked for.
constexpr qreal gridUnits = 16.0;

// Used where a picture wants white: the main window keys out pure white once the splash is
// over, so nothing of ours is ever exactly white.
const QColor paper(252, 252, 252);

using DrawFunction = std::function<void(QPainter &)>;

// Declared ahead because preparedIcon calls it, while its body needs the key-state and padlock
// drawings further down.
DrawFunction preparedDrawing(int picture);

// At side 32 a unit becomes 2 pixels, at side 24 it becomes 1.5. The scale is left on the painter;
// the closure owns the drawing it was given.
PaintedIconEngine::PaintFunction onGrid(DrawFunction draw)
{
    return [draw = std::move(draw)](QPainter &painter, int side) {
        painter.scale(side / gridUnits, side / gridUnits);
        draw(painter);
    };
}

// Gives the engine the drawing alone, with no lookup of pixels drawn ahead. drawnPreparedPicture
// depends on this.
QIcon designedIcon(DrawFunction draw)
{
    return PaintedIconEngine::icon(onGrid(std::move(draw)));
}

// A prepared picture: at the sides the build drew, taken from there.
QIcon preparedIcon(int picture)
{
    // The lookup captures the number by value, so it stays valid after this function has returned.
    return PaintedIconEngine::icon(onGrid(preparedDrawing(picture)), [picture](QSize size) {
        return prerenderedPicture(picture, size);
    });
}

// The diagonal entries of the transform are the scale as long as nothing is rotated; after a
// rotation they shrink with its cosine. Callers therefore measure before they rotate or after they
// restore. The device transform also includes the pixmap's pixel ratio.
qreal devicePixelsPerUnit(const QPainter &painter, Qt::Orientation axis)
{
    const QTransform &transform = painter.deviceTransform();
    return axis == Qt::Horizontal ? transform.m11() : transform.m22();
}

// A stroke `units` wide, rounded to whole device pixels (at least one).
qreal crispWidth(const QPainter &painter, qreal units)
{
    // At side 24 one unit is 1.5 pixels, rounds to 2 and comes back as 1.33 units. The result is
    // in units because the pen is scaled again when it draws. The minimum keeps thin strokes
    // visible at small sides.
    const qreal scale = devicePixelsPerUnit(painter, Qt::Vertical);
    return std::max(1.0, std::round(units * scale)) / scale;
}

// Moves the centre of a straight stroke `width` units wide across `axis` so that the stroke
// covers whole device pixels; with width 0 it rounds an edge of a filled shape.
qreal crisp(const QPainter &painter, Qt::Orientation axis, qreal units, qreal width = 0)
{
    // A stroke an odd number of pixels wide needs its centre in the middle of a pixel, an even one
    // on a boundary between pixels. At side 24 a stroke 2 units wide is 3 pixels; centred at 8
    // units it lies at pixel 12, moves to 12.5 and covers 11 to 14, and the result is 8.33 units.
    // The offset is added before rounding and taken off again, so a picture drawn at a shifted
    // origin, such as the splash padlock, also meets the device's pixels.
    const QTransform &transform = painter.deviceTransform();
    const qreal scale = devicePixelsPerUnit(painter, axis);
    const qreal offset = axis == Qt::Horizontal ? transform.dx() : transform.dy();
    const qreal device = units * scale + offset;
    const bool oddPixels = qRound(width * scale) % 2 == 1;
    const qreal snapped = oddPixels ? std::floor(device) + 0.5 : std::round(device);
    return (snapped - offset) / scale;
}

// For vertical strokes and edges. The width passed must be the width of the pen used, since it
// decides between the middle of a pixel and a boundary.
qreal crispX(const QPainter &painter, qreal units, qreal width = 0)
{
    return crisp(painter, Qt::Horizontal, units, width);
}

qreal crispY(const QPainter &painter, qreal units, qreal width = 0)
{
    return crisp(painter, Qt::Vertical, units, width);
}

// Flat caps end a line exactly at its end points, so a rounded end stays rounded; round caps add
// half the width at both ends. The mitre join keeps corners pointed.
QPen strokePen(const QColor &colour, qreal width, Qt::PenCapStyle cap = Qt::FlatCap)
{
    return QPen(colour, width, Qt::SolidLine, cap, Qt::MiterJoin);
}

QLinearGradient verticalGradient(qreal top, qreal bottom, const QColor &topColour,
                                 const QColor &bottomColour)
{
    // The positions are in the painter's units, not relative to the shape, so callers pass the
    // span the colours should run over.
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, topColour);
    gradient.setColorAt(1, bottomColour);
    return gradient;
}

// The rectangle whose one-unit border stroke lies on whole device pixels, inset from `outer`.
QRectF crispBorderRect(const QPainter &painter, const QRectF &outer, qreal width)
{
    // Edges move in by half the stroke and are then rounded. At side 16 the full grid gives 0.5 to
    // 15.5, and a one-pixel border fills the first and last pixel rows and columns.
    const qreal left = crispX(painter, outer.left() + width / 2, width);
    const qreal right = crispX(painter, outer.right() - width / 2, width);
    const qreal top = crispY(painter, outer.top() + width / 2, width);
    const qreal bottom = crispY(painter, outer.bottom() - width / 2, width);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The fill runs from top to bottom colour. The looks are written as brace lists, so the order of
// these fields matters.
struct Look {
    QColor top;
    QColor bottom;
    QColor border;
};

// A rounded square filling the whole grid, with a one-unit border.
void roundedSquare(QPainter &painter, const Look &look, qreal radius)
{
    const qreal width = crispWidth(painter, 1);
    const QRectF square = crispBorderRect(painter, QRectF(0, 0, gridUnits, gridUnits), width);
    painter.setPen(strokePen(look.border, width));
    painter.setBrush(verticalGradient(0, gridUnits, look.top, look.bottom));
    painter.drawRoundedRect(square, radius, radius);
}

void disc(QPainter &painter, const Look &look)
{
    // The border's width is rounded but not its place, since a circle has no straight edges to
    // sharpen. The half-unit inset keeps a one-unit border inside the grid.
    const qreal width = crispWidth(painter, 1);
    painter.setPen(strokePen(look.border, width));
    painter.setBrush(verticalGradient(0, gridUnits, look.top, look.bottom));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
}

// --- Key-state pictures ------------------------------------------------------------------

enum class KeyGlyph { LetterA, DigitNine, VerticalArrow };

// On and off differ in these colours alone; both go through the same drawing, so a key keeps its
// shape when its state changes.
struct KeyStateLook {
    Look square;
    QColor glyph;
};

const KeyStateLook keyOn{{QColor(255, 196, 80), QColor(255, 136, 0), QColor(184, 80, 0)},
                         QColor(196, 0, 0)};
const KeyStateLook keyOff{{QColor(228, 228, 228), QColor(178, 178, 178), QColor(118, 118, 118)},
                          QColor(84, 84, 84)};

void letterA(QPainter &painter, const QColor &colour)
{
    // The horizontal edges are rounded, the slanted legs are left to antialiasing. At side 24 the
    // top at 3 units is pixel 4.5, rounds to 5 and becomes 3.33 units.
    const qreal top = crispY(painter, 3);
    const qreal base = crispY(painter, 13);
    const qreal barTop = crispY(painter, 8.6);
    const qreal barBottom = crispY(painter, 10.6);
    QPainterPath outline;
    outline.moveTo(2.5, base);
    outline.lineTo(6.8, top);
    outline.lineTo(9.2, top);
    outline.lineTo(13.5, base);
    outline.lineTo(11.2, base);
    outline.lineTo(10.2, barBottom);
    outline.lineTo(5.8, barBottom);
    outline.lineTo(4.8, base);
    outline.closeSubpath();
    // The second triangle lies inside the first outline. With the odd-even rule it becomes the
    // hole above the bar, whichever way round the two run.
    outline.moveTo(6.6, barTop);
    outline.lineTo(8, 5.0);
    outline.lineTo(9.4, barTop);
    outline.closeSubpath();
    outline.setFillRule(Qt::OddEvenFill);
    painter.fillPath(outline, colour);
}

void digitNine(QPainter &painter, const QColor &colour)
{
    const qreal width = crispWidth(painter, 2);
    const qreal stem = crispX(painter, 11, width);
    const qreal bowlTop = crispY(painter, 4, width);
    const qreal bowlBottom = crispY(painter, 9, width);
    const qreal tail = crispY(painter, 12, width);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(colour, width));
    // The bowl's right edge is the stem's centre line, and the stem starts at half the bowl's
    // height, where the ellipse touches it. At side 16 that point is 11, 6.5, so the two strokes
    // join without a step.
    painter.drawEllipse(QRectF(QPointF(5, bowlTop), QPointF(stem, bowlBottom)));
    QPainterPath stroke;
    stroke.moveTo(stem, (bowlTop + bowlBottom) / 2);
    stroke.lineTo(stem, 9.5);
    stroke.quadTo(stem, tail, stem - 2.5, tail);
    stroke.lineTo(5, tail);
    painter.drawPath(stroke);
}

void verticalArrow(QPainter &painter, const QColor &colour)
{
    const qreal width = crispWidth(painter, 2);
    const qreal shaft = crispX(painter, 8, width);
    painter.setPen(strokePen(colour, width));
    // The shaft runs from 5 to 11 while the heads' bases lie at 6 and 10, so they overlap and
    // leave no gap. The heads take their tips from the rounded shaft, which keeps them on its
    // line.
    painter.drawLine(QPointF(shaft, 5), QPointF(shaft, 11));
    const qreal upperBase = crispY(painter, 6);
    const qreal lowerBase = crispY(painter, 10);
    const qreal left = crispX(painter, 3.5);
    const qreal right = crispX(painter, 12.5);
    QPainterPath heads;
    heads.moveTo(shaft, 1.8);
    heads.lineTo(right, upperBase);
    heads.lineTo(left, upperBase);
    heads.closeSubpath();
    heads.moveTo(shaft, 14.2);
    heads.lineTo(left, lowerBase);
    heads.lineTo(right, lowerBase);
    heads.closeSubpath();
    painter.fillPath(heads, colour);
}

void drawKeyState(QPainter &painter, KeyGlyph glyph, const KeyStateLook &look)
{
    roundedSquare(painter, look.square, 3);
    switch (glyph) {
    case KeyGlyph::LetterA:
        letterA(painter, look.glyph);
        break;
    case KeyGlyph::DigitNine:
        digitNine(painter, look.glyph);
        break;
    case KeyGlyph::VerticalArrow:
        verticalArrow(painter, look.glyph);
        break;
    }
}

// --- Padlock (program icon and splash) ---------------------------------------------------

void drawPadlock(QPainter &painter)
{
    const qreal shackleWidth = crispWidth(painter, 2);
    // Runs across from the outer edge of the left leg to that of the right, 3 to 13, so the bright
    // stop falls at 6.5 and the shackle looks round.
    QLinearGradient metal(3, 0, 13, 0);
    metal.setColorAt(0, QColor(214, 110, 0));
    metal.setColorAt(0.35, QColor(255, 190, 90));
    metal.setColorAt(1, QColor(190, 86, 0));
    QPainterPath shackle;
    shackle.moveTo(4, 8);
    shackle.lineTo(4, 5);
    // A negative sweep goes clockwise: from the left leg over the top at y 1 to the right leg. The
    // legs reach down to 8, and the body, which starts at 7 and is drawn afterwards, hides their
    // flat ends.
    shackle.arcTo(QRectF(4, 1, 8, 8), 180, -180);
    shackle.lineTo(12, 8);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(metal), shackleWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(shackle);

    const qreal borderWidth = crispWidth(painter, 1);
    const QRectF body = crispBorderRect(painter, QRectF(1, 7, 14, 8), borderWidth);
    painter.setPen(strokePen(QColor(150, 66, 0), borderWidth));
    painter.setBrush(verticalGradient(7, 15, QColor(255, 200, 96), QColor(240, 118, 0)));
    painter.drawRoundedRect(body, 1.5, 1.5);

    QPainterPath keyhole;
    // The circle and the wedge below it overlap. Both run clockwise, so the winding rule keeps the
    // overlap filled; the odd-even rule would cut it out.
    keyhole.addEllipse(QPointF(8, 10.2), 1.3, 1.3);
    keyhole.moveTo(7.3, 10.6);
    keyhole.lineTo(8.7, 10.6);
    keyhole.lineTo(9.1, 13.2);
    keyhole.lineTo(6.9, 13.2);
    keyhole.closeSubpath();
    keyhole.setFillRule(Qt::WindingFill);
    painter.fillPath(keyhole, QColor(90, 40, 0));
}

// The prepared pictures: 0 to 5 the key states in the image list's order, any
// other the padlock.
DrawFunction preparedDrawing(int picture)
{
    constexpr KeyGlyph glyphs[] = {KeyGlyph::LetterA, KeyGlyph::DigitNine, KeyGlyph::VerticalArrow};
    // This test also guards the array: the three glyphs, with two states each, serve numbers up to
    // 5.
    if (picture < 0 || picture >= MainFormArt::ProgramIconPicture)
        return drawPadlock;
    // Half the number picks the glyph and its parity the state: 3 gives the nine, off; 4 gives the
    // arrow, on.
    const KeyGlyph glyph = glyphs[picture / 2];
    const KeyStateLook &look = picture % 2 == 0 ? keyOn : keyOff;
    // The look is copied into the closure, although it is a reference here.
    return [glyph, look](QPainter &painter) { drawKeyState(painter, glyph, look); };
}

// --- Menu pictures -----------------------------------------------------------------------

void drawOptionsFolder(QPainter &painter)
{
    const QPen outline = strokePen(QColor(138, 90, 16), crispWidth(painter, 1));
    QPainterPath back;
    // The back with its tab goes down first; the front starts at 5.5 and leaves the tab showing
    // above it. The coordinates end in a half, so one-unit lines cover whole pixels at side 16.
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 2.5);
    back.lineTo(5.5, 2.5);
    back.lineTo(7.5, 4.5);
    back.lineTo(14.5, 4.5);
    back.lineTo(14.5, 13.5);
    back.closeSubpath();
    painter.setPen(outline);
    painter.setBrush(QColor(217, 162, 53));
    painter.drawPath(back);
    painter.setBrush(verticalGradient(5.5, 13.5, QColor(255, 226, 140), QColor(242, 185, 59)));
    painter.drawRect(QRectF(QPointF(1.5, 5.5), QPointF(14.5, 13.5)));

    struct Bar {
        qreal left;
        qreal top;
        QColor colour;
    };
    // Left edge, top and colour. The bars are 2 units wide with a unit between them and share the
    // bottom at 12, so they are 2, 4 and 5 units high.
    const Bar bars[] = {{4, 10, QColor(40, 100, 210)},
                        {7, 8, QColor(30, 150, 50)},
                        {10, 7, QColor(210, 40, 30)}};
    const qreal bottom = crispY(painter, 12);
    for (const Bar &bar : bars) {
        const QPointF topLeft(crispX(painter, bar.left), crispY(painter, bar.top));
        const QPointF bottomRight(crispX(painter, bar.left + 2), bottom);
        painter.fillRect(QRectF(topLeft, bottomRight), bar.colour);
    }
}

void drawHelp(QPainter &painter)
{
    disc(painter, {QColor(100, 174, 245), QColor(29, 91, 196), QColor(22, 74, 160)});
    const qreal width = crispWidth(painter, 2);
    const qreal stem = crispX(painter, 8, width);
    QPainterPath hook;
    const QRectF round(5.5, 3.5, 5, 5);
    // Moving to the arc's start first avoids a line from the origin. The arc goes clockwise from
    // just above the left, over the top, to the lower right at -55 degrees, from where the lines
    // lead back to the stem.
    hook.arcMoveTo(round, 165);
    hook.arcTo(round, 165, -220);
    hook.lineTo(stem, 9.2);
    hook.lineTo(stem, 10);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(paper, width));
    painter.drawPath(hook);
    const qreal dotTop = crispY(painter, 11);
    // The dot is as wide as the stroke. Its left edge falls on a whole pixel because the stem was
    // rounded for that width.
    painter.fillRect(QRectF(QPointF(stem - width / 2, dotTop), QSizeF(width, width)), paper);
}

void drawWebPage(QPainter &painter)
{
    const QColor blue(26, 102, 214);
    // The tilted ring has a fixed width and is enclosed by save and restore, so the crisp helpers
    // below see a transform without rotation. It comes first and passes behind the letter.
    painter.save();
    painter.translate(8, 8.5);
    painter.rotate(-28);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(QColor(233, 168, 0), 1.3));
    painter.drawEllipse(QPointF(0, 0), 7.3, 3.1);
    painter.restore();

    const qreal width = crispWidth(painter, 2);
    const qreal bar = crispY(painter, 8.5, width);
    // Centred on the rounded bar, so the arc starts exactly at the bar's right end. It then runs
    // anticlockwise for 300 degrees, over the top and round the left, leaving the opening at the
    // lower right.
    const QRectF bowl(4.5, bar - 3.5, 7, 7);
    QPainterPath letter;
    letter.moveTo(4.5, bar);
    letter.lineTo(11.5, bar);
    letter.arcTo(bowl, 0, 300);
    painter.setPen(strokePen(blue, width));
    painter.drawPath(letter);
}

void drawAbout(QPainter &painter)
{
    const qreal width = crispWidth(painter, 1);
    const QRectF frame = crispBorderRect(painter, QRectF(0, 0, gridUnits, gridUnits), width);
    QPainterPath sky;
    sky.addRoundedRect(frame, 2, 2);
    painter.fillPath(sky, verticalGradient(0, 16, QColor(205, 235, 255), QColor(138, 203, 247)));

    QPainterPath meadow;
    meadow.moveTo(0, 12);
    meadow.cubicTo(4, 9.5, 10, 9.5, 16, 11.5);
    meadow.lineTo(16, 16);
    meadow.lineTo(0, 16);
    meadow.closeSubpath();
    // Cutting the meadow to the sky's outline gives it the same rounded lower corners.
    painter.fillPath(meadow.intersected(sky),
                     verticalGradient(10, 16, QColor(126, 217, 87), QColor(47, 154, 52)));

    const QColor shirt(216, 58, 46);
    // Legs and arms come before the shirt, which covers their upper ends: the legs start at 10 and
    // the shirt reaches 10.7.
    painter.setPen(strokePen(QColor(42, 60, 120), 1.3));
    painter.drawLine(QPointF(7.2, 10), QPointF(6.6, 13.2));
    painter.drawLine(QPointF(8.8, 10), QPointF(9.4, 13.2));
    painter.setPen(strokePen(shirt, 1.1, Qt::RoundCap));
    painter.drawLine(QPointF(6.6, 6.8), QPointF(4.8, 9.4));
    painter.drawLine(QPointF(9.4, 6.8), QPointF(11.2, 9.4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shirt);
    painter.drawRoundedRect(QRectF(6.2, 6.1, 3.6, 4.6), 1, 1);
    painter.setPen(strokePen(QColor(122, 74, 42), 0.7));
    painter.setBrush(QColor(245, 201, 160));
    painter.drawEllipse(QPointF(8, 4), 1.8, 1.8);

    // The frame comes last because the sky and the meadow paint over the inner half of its line.
    // It reuses the rounded rectangle, so both outlines match.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(QColor(79, 134, 179), width));
    painter.drawRoundedRect(frame, 2, 2);
}

void drawExit(QPainter &painter)
{
    roundedSquare(painter, {QColor(240, 85, 79), QColor(183, 28, 28), QColor(126, 17, 17)}, 3);
    const qreal width = crispWidth(painter, 1.8);
    const qreal stem = crispX(painter, 8, width);
    // Centred on the rounded stem rather than on 8, so the ring stays symmetric about it.
    const QRectF ring(stem - 4.2, 4.6, 8.4, 8.4);
    QPainterPath arc;
    arc.arcMoveTo(ring, 125);
    // From 125 degrees round to 415, which is 55, so a gap of 70 degrees is left, centred on the
    // top, for the stem to pass through.
    arc.arcTo(ring, 125, 290);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(paper, width, Qt::RoundCap));
    painter.drawPath(arc);
    painter.drawLine(QPointF(stem, 3), QPointF(stem, 8.4));
}

void drawGlobe(QPainter &painter)
{
    disc(painter, {QColor(114, 194, 255), QColor(28, 95, 194), QColor(18, 63, 138)});
    QPainterPath inside;
    // One unit inside the grid, so the lines stop at the disc's border instead of crossing it. The
    // clip ends with the restore below.
    inside.addEllipse(QRectF(1, 1, 14, 14));
    painter.save();
    painter.setClipPath(inside);
    const qreal width = crispWidth(painter, 1);
    painter.setPen(strokePen(QColor(216, 238, 255), width));
    painter.setBrush(Qt::NoBrush);
    const qreal middle = crispX(painter, 8, width);
    // The curved meridian is placed around the rounded middle line, so it keeps the same distance
    // from it on both sides.
    painter.drawEllipse(QRectF(middle - 3, 0.5, 6, 15));
    painter.drawLine(QPointF(middle, 0), QPointF(middle, 16));
    for (const qreal y : {4.5, 8.0, 11.5}) {
        const qreal line = crispY(painter, y, width);
        painter.drawLine(QPointF(0, line), QPointF(16, line));
    }
    painter.restore();
}

// Flags fill a 3:2 field across the grid, with a thin grey frame so a light field still
// shows on a light menu.
const QRectF flagField(0, 3, 16, 10);

QRectF framedFlagField(const QPainter &painter)
{
    // The result is the centre line of the frame. frameFlag works out the same width again, so
    // both calls need the same transform.
    return crispBorderRect(painter, flagField, crispWidth(painter, 1));
}

void frameFlag(QPainter &painter, const QRectF &field)
{
    // Called after the flag's colours, because those reach to the middle of the frame's line and
    // would cover its inner half.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(QColor(120, 120, 120), crispWidth(painter, 1)));
    painter.drawRect(field);
}

// One trigram of the Korean flag: three bars, each whole or broken in the middle, drawn
// across the line from the flag's centre.
void trigram(QPainter &painter, const QPointF &centre, qreal angle, const bool broken[3])
{
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    const QColor ink(24, 24, 24);
    for (int bar = 0; bar < 3; ++bar) {
        // Bars are 0.6 wide and centred at -0.95, 0 and 0.95, which leaves 0.35 between them. A
        // broken bar has a gap of 0.5 in its middle.
        const qreal x = (bar - 1) * 0.95 - 0.3;
        if (broken[bar]) {
            painter.fillRect(QRectF(x, -1.6, 0.6, 1.35), ink);
            painter.fillRect(QRectF(x, 0.25, 0.6, 1.35), ink);
        } else {
            painter.fillRect(QRectF(x, -1.6, 0.6, 3.2), ink);
        }
    }
    painter.restore();
}

void drawKoreanFlag(QPainter &painter)
{
    const QRectF field = framedFlagField(painter);
    painter.fillRect(field, paper);

    const QPointF centre = field.center();
    const qreal radius = 2.6;
    // About 33.7 degrees, the slope of the diagonal of a field 3 wide and 2 high.
    const qreal diagonal = qRadiansToDegrees(std::atan2(2.0, 3.0));
    painter.save();
    painter.translate(centre);
    painter.rotate(diagonal);
    QPainterPath red;
    // Red is laid over a full blue disc. The path follows the upper half of the disc to the right,
    // returns to the centre below the axis by a half circle of half the size, and goes on to the
    // left above the axis by another. That makes the S-shaped border between the colours.
    red.moveTo(-radius, 0);
    red.arcTo(QRectF(-radius, -radius, 2 * radius, 2 * radius), 180, -180);
    red.arcTo(QRectF(0, -radius / 2, radius, radius), 0, -180);
    red.arcTo(QRectF(-radius, -radius / 2, radius, radius), 0, 180);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 71, 160));
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    painter.setBrush(QColor(205, 46, 58));
    painter.drawPath(red);
    painter.restore();

    const qreal dx = 4.9;
    const qreal dy = 3.2;
    const bool heaven[3] = {false, false, false};
    const bool water[3] = {true, false, true};
    const bool fire[3] = {false, true, false};
    const bool earth[3] = {true, true, true};
    // The upper left and lower right trigrams lie on the falling diagonal and turn by its angle,
    // the other two by the opposite one. The patterns are symmetric, so it does not matter from
    // which end the bars are counted.
    trigram(painter, centre + QPointF(-dx, -dy), diagonal, heaven);
    trigram(painter, centre + QPointF(dx, -dy), -diagonal, water);
    trigram(painter, centre + QPointF(-dx, dy), -diagonal, fire);
    trigram(painter, centre + QPointF(dx, dy), diagonal, earth);

    frameFlag(painter, field);
}

void drawUnitedKingdomFlag(QPainter &painter)
{
    const QRectF field = framedFlagField(painter);
    const QColor blue(1, 33, 105);
    const QColor red(200, 16, 46);
    painter.fillRect(field, blue);
    painter.save();
    // Keeps the thick diagonals from sticking out at the corners. It has to be restored before the
    // frame is drawn, since half of the frame's line lies outside the field.
    painter.setClipRect(field);
    const QLineF falling(field.topLeft(), field.bottomRight());
    const QLineF rising(field.bottomLeft(), field.topRight());
    // Wide white below narrow red leaves a white edge of 0.7 on both sides. The upright cross
    // follows in the same order and covers the diagonals where they meet.
    painter.setPen(strokePen(paper, 2.2));
    painter.drawLine(falling);
    painter.drawLine(rising);
    painter.setPen(strokePen(red, 0.8));
    painter.drawLine(falling);
    painter.drawLine(rising);

    const QPointF centre = field.center();
    const qreal whiteWidth = crispWidth(painter, 3.4);
    const qreal redWidth = crispWidth(painter, 2);
    // Rounded for the red stroke and used for the white one too, so both arms share one centre
    // line.
    const qreal across = crispY(painter, centre.y(), redWidth);
    const qreal down = crispX(painter, centre.x(), redWidth);
    painter.setPen(strokePen(paper, whiteWidth));
    painter.drawLine(QPointF(field.left(), across), QPointF(field.right(), across));
    painter.drawLine(QPointF(down, field.top()), QPointF(down, field.bottom()));
    painter.setPen(strokePen(red, redWidth));
    painter.drawLine(QPointF(field.left(), across), QPointF(field.right(), across));
    painter.drawLine(QPointF(down, field.top()), QPointF(down, field.bottom()));
    painter.restore();

    frameFlag(painter, field);
}

void drawDonate(QPainter &painter)
{
    roundedSquare(painter, {paper, QColor(222, 222, 222), QColor(138, 138, 138)}, 2.5);
    const qreal width = crispWidth(painter, 2);
    const qreal stem = crispX(painter, 5, width);
    const qreal top = crispY(painter, 4, width);
    const qreal middle = crispY(painter, 9, width);
    // Half the distance between the two rounded lines, so the half circle ends exactly on the
    // middle line. At side 16 the lines are 4 and 9, the radius is 2.5 and the bowl reaches x 11.
    const qreal radius = (middle - top) / 2;
    QPainterPath letter;
    // No width here: this is the flat end of the stem, an edge and not the centre of a stroke.
    letter.moveTo(stem, crispY(painter, 13));
    letter.lineTo(stem, top);
    letter.lineTo(8.5, top);
    letter.arcTo(QRectF(8.5 - radius, top, 2 * radius, 2 * radius), 90, -180);
    letter.lineTo(stem, middle);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(QColor(29, 79, 196), width));
    painter.drawPath(letter);
}

// --- Splash banner -----------------------------------------------------------------------

void splashBackground(QPainter &painter, const QRectF &banner)
{
    QLinearGradient green(0, 0, 0, banner.height());
    green.setColorAt(0, QColor(86, 196, 86));
    green.setColorAt(0.5, QColor(30, 138, 46));
    green.setColorAt(1, QColor(10, 84, 26));
    painter.fillRect(banner, green);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(QColor(6, 56, 16), 1));
    // Works in banner units, not on the grid; the inset of a half puts the one-unit border on
    // whole pixels at ratio 1.
    painter.drawRect(banner.adjusted(0.5, 0.5, -0.5, -0.5));
}

void splashPadlock(QPainter &painter, const QPointF &topLeft, qreal side)
{
    painter.save();
    // Moved before scaling, so the corner is in banner units; a side of 32 then makes a grid unit
    // 2 banner units.
    painter.translate(topLeft);
    painter.scale(side / gridUnits, side / gridUnits);
    drawPadlock(painter);
    painter.restore();
}

void splashTitle(QPainter &painter, const QRectF &box)
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setBold(true);
    // The size is just a starting point, as the outline is scaled to the box below.
    font.setPixelSize(100);
    QPainterPath title;
    title.addText(0, 0, font, QStringLiteral("Kelvo LED"));
    const QRectF bounds = title.boundingRect();
    // The smaller factor fits the title in both directions without distorting it.
    const qreal scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform fit;
    // Applied to points in reverse order: the title's centre goes to the origin, is scaled there
    // and then moves to the centre of the box.
    fit.translate(box.center().x(), box.center().y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    title = fit.map(title);

    // Measured again after fitting, because the gradient needs positions in the banner. The path
    // was scaled and not the painter, so the outline and the shadow's offset keep their one-unit
    // size.
    const QRectF placed = title.boundingRect();
    QLinearGradient fire(0, placed.top(), 0, placed.bottom());
    fire.setColorAt(0, QColor(255, 200, 0));
    fire.setColorAt(0.5, QColor(255, 120, 0));
    fire.setColorAt(1, QColor(224, 16, 0));
    painter.fillPath(title.translated(1, 1), QColor(0, 0, 0, 110));
    painter.setPen(strokePen(QColor(92, 26, 0), 1.0));
    painter.setBrush(fire);
    painter.drawPath(title);
}

} // namespace

namespace MainFormArt {

QPixmap drawnSplashBanner(qreal devicePixelRatio)
{
    QPixmap banner(SplashBannerSize * devicePixelRatio);
    banner.setDevicePixelRatio(devicePixelRatio);
    const QRectF area(QPointF(0, 0), QSizeF(SplashBannerSize));
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);
    // Has to come first: it fills the whole banner, whose pixels are undefined until then.
    splashBackground(painter, area);
    const qreal lock = 32;
    const qreal margin = 2;
    const qreal top = (area.height() - lock) / 2;
    splashPadlock(painter, QPointF(margin, top), lock);
    splashPadlock(painter, QPointF(area.width() - margin - lock, top), lock);
    const qreal gap = 4;
    // The padlock, its margin and the gap take 38 units at both ends, so the title's box is 76
    // narrower than the banner and stays centred.
    splashTitle(painter, QRectF(margin + lock + gap, 5, area.width() - 2 * (margin + lock + gap),
                                area.height() - 10));
    return banner;
}

QIcon programIcon()
{
    return preparedIcon(ProgramIconPicture);
}

QImage drawnPreparedPicture(int picture, int side)
{
    // Built without the lookup, so the picture comes from the drawing and not from tables that
    // were themselves made from it.
    return designedIcon(preparedDrawing(picture)).pixmap(QSize(side, side)).toImage();
}

void fillImageList(ImageList &list)
{
    // The key states go in under the numbers preparedDrawing uses. The order of the calls decides
    // which place a picture gets, so one inserted in the middle shifts those after it.
    for (int picture = 0; picture < ProgramIconPicture; ++picture)
        list.add(preparedIcon(picture));
    list.add(designedIcon(drawOptionsFolder));
    list.add(designedIcon(drawHelp));
    list.add(designedIcon(drawWebPage));
    list.add(designedIcon(drawAbout));
    list.add(designedIcon(drawExit));
    list.add(designedIcon(drawGlobe));
    list.add(designedIcon(drawKoreanFlag));
    list.add(designedIcon(drawUnitedKingdomFlag));
    list.add(designedIcon(drawDonate));
}

} // namespace MainFormArt
