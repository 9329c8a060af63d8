// Icons painted by code: drawn in the device pixels asked for, through pixmap() and paint().
#include "controls/PaintedIconEngine.h"

#include <QPainter>
#include <QtTest>

namespace {

// Both colours are opaque, and within each the red, green and blue values differ, so a frame pixel
// cannot pass for an inside one and a loss of colour shows.
const QColor fill(200, 40, 40);
const QColor edge(20, 20, 200);

// A square with a one-device-pixel frame, so the tests can see where the square went.
QIcon framedSquare()
{
    // The drawing works in whatever side it is handed. For 16 the frame takes rows and columns 0
    // and 15 and the inside spans 1 to 14; the tests rely on that single pixel to find the
    // square's edges.
    return PaintedIconEngine::icon([](QPainter &painter, int side) {
        painter.fillRect(0, 0, side, side, edge);
        painter.fillRect(1, 1, side - 2, side - 2, fill);
    });
}

QColor at(const QImage &image, int x, int y)
{
    // One format with alpha serves both the colour and the transparency checks. The coordinates
    // count device pixels, as pixelColor() takes no account of the image's ratio.
    return image.convertToFormat(QImage::Format_ARGB32).pixelColor(x, y);
}

} // namespace

class PaintedIconEngineTest : public QObject {
    Q_OBJECT
private slots:
    void pixmapInDevicePixels_data();
    void pixmapInDevicePixels();
    void paintMatchesPixmap();
    void disabledIsGrey();
    void withoutFunctionIsNull();
};

void PaintedIconEngineTest::pixmapInDevicePixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    // The size is in logical pixels, the square in device pixels of the resulting pixmap.
    QTest::addColumn<QRect>("square");

    QTest::addRow("16@1x") << QSize(16, 16) << 1.0 << QRect(0, 0, 16, 16);
    QTest::addRow("22@1x") << QSize(22, 22) << 1.0 << QRect(0, 0, 22, 22);
    QTest::addRow("24@2x") << QSize(24, 24) << 2.0 << QRect(0, 0, 48, 48);
    QTest::addRow("64@2x") << QSize(64, 64) << 2.0 << QRect(0, 0, 128, 128);
    QTest::addRow("wide, centred") << QSize(32, 16) << 1.0 << QRect(8, 0, 16, 16);
    // 16 by 22 at ratio 2 gives 32 by 44 device pixels; the square takes the shorter side, 32, and
    // (44 - 32) / 2 leaves 6 empty rows above it.
    QTest::addRow("tall, centred, 2x") << QSize(16, 22) << 2.0 << QRect(0, 6, 32, 32);
}

void PaintedIconEngineTest::pixmapInDevicePixels()
{
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(QRect, square);

    const QPixmap pixmap = framedSquare().pixmap(size, ratio);
    QCOMPARE(pixmap.size(), size * ratio);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    const QImage image = pixmap.toImage();
    QCOMPARE(at(image, square.left(), square.top()), edge);
    // QRect's right() and bottom() name the last pixel inside, 47 for a square of 48 at 0, so no
    // further subtraction is needed.
    QCOMPARE(at(image, square.right(), square.bottom()), edge);
    QCOMPARE(at(image, square.left() + 1, square.top() + 1), fill);
    QCOMPARE(at(image, square.right() - 1, square.bottom() - 1), fill);
    // A square that touches the border has no pixel outside it to read there.
    if (square.left() > 0)
        QCOMPARE(at(image, square.left() - 1, square.top()).alpha(), 0);
    if (square.top() > 0)
        QCOMPARE(at(image, square.left(), square.top() - 1).alpha(), 0);
}

void PaintedIconEngineTest::paintMatchesPixmap()
{
    const QIcon icon = framedSquare();
    QImage canvas(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    // The canvas becomes 20 by 20 logical pixels, so the rectangle at (4, 4) of 16 lands on device
    // pixels (8, 8) of 32, the part copied out below.
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    icon.paint(&painter, QRect(4, 4, 16, 16));
    painter.end();

    const QImage expected = icon.pixmap(QSize(16, 16), 2).toImage();
    QCOMPARE(canvas.copy(8, 8, 32, 32).convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

void PaintedIconEngineTest::disabledIsGrey()
{
    const QImage image = framedSquare().pixmap(QSize(16, 16), 1, QIcon::Disabled).toImage();
    // The middle of the square, well away from the frame.
    const QColor inside = at(image, 8, 8);
    QCOMPARE(inside.red(), inside.green());
    QCOMPARE(inside.green(), inside.blue());
    // Equal channels alone would also fit an empty pixel; the disabled icon has to be translucent,
    // yet still there.
    QVERIFY(inside.alpha() > 0 && inside.alpha() < 255);
}

void PaintedIconEngineTest::withoutFunctionIsNull()
{
    QVERIFY(PaintedIconEngine::icon({}).isNull());
    // Shows that the null answer above comes from the empty argument and is not given for every
    // icon.
    QVERIFY(!framedSquare().isNull());
}

QTEST_MAIN(PaintedIconEngineTest)
#include "tst_painted_icon_engine.moc"
