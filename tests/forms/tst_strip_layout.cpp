// Pure layout rules of the strip: placement table, centring, error-box text,
// colours.
#include "controls/ColorValue.h"
#include "forms/CentredPlace.h"
#include "forms/ErrorBox.h"
#include "forms/StripPosition.h"

#include <QtTest>

// Checks pure arithmetic and text rules against tables of worked values: where the strip lies for
// a position number, how a window is centred, when a message gains a full stop, and how an integer
// becomes a colour. QtTest pairs each slot with the "_data" slot of the same name: that one fills
// the table, then the test runs once per row and fetches its columns by variable name. The
// position numbers that give no place are looped over without a table. No state passes from one
// test to another, so their order does not matter.
class StripLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void otherPositionsLeaveTheStrip();
    void centred_data();
    void centred();
    void fullStop_data();
    void fullStop();
    void colorValue_data();
    void colorValue();
};

// The numbers 1 to 9 run left to right, then top to bottom. The margins are 40 pixels at the left,
// 60 at the right and 10 at top and bottom.
void StripLayoutTest::placement_data()
{
    QTest::addColumn<int>("alignType");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("strip");
    QTest::addColumn<QPoint>("expected");

    const QRect screen(0, 0, 1024, 768);
    const QSize strip(187, 15);
    QTest::addRow("1 top left") << 1 << screen << strip << QPoint(40, 10);
    // Each term is halved on its own: 512 - 93 = 419, not (1024 - 187) / 2 = 418.
    QTest::addRow("2 top centre, odd width") << 2 << screen << strip << QPoint(419, 10);
    QTest::addRow("3 top right") << 3 << screen << strip << QPoint(1024 - 187 - 60, 10);
    // Vertically too, each half is cut down first: 768 / 2 = 384 and 15 / 2 = 7, giving 377.
    QTest::addRow("4 middle left") << 4 << screen << strip << QPoint(40, 384 - 7);
    QTest::addRow("5 centre") << 5 << screen << strip << QPoint(419, 377);
    QTest::addRow("6 middle right") << 6 << screen << strip << QPoint(777, 377);
    QTest::addRow("7 bottom left") << 7 << screen << strip << QPoint(40, 768 - 15 - 10);
    QTest::addRow("8 bottom centre") << 8 << screen << strip << QPoint(419, 743);
    QTest::addRow("9 bottom right") << 9 << screen << strip << QPoint(777, 743);
    QTest::addRow("odd screen height") << 5 << QRect(0, 0, 1023, 767) << QSize(10, 11)
                                       << QPoint(511 - 5, 383 - 5);
    // A strip wider than the screen goes off its left edge, as the table says.
    QTest::addRow("wider than the screen") << 3 << QRect(0, 0, 100, 100) << QSize(300, 20)
                                           << QPoint(100 - 300 - 60, 10);
    // A panel 30 pixels high at the top of a primary monitor right of another.
    const QRect belowPanel(1024, 30, 1280, 994);
    QTest::addRow("1 under a top panel") << 1 << belowPanel << strip << QPoint(1024 + 40, 40);
    QTest::addRow("3 under a top panel") << 3 << belowPanel << strip
                                         << QPoint(1024 + 1280 - 187 - 60, 40);
    // The area's own origin is added after the halving: 994 / 2 = 497, so y = 30 + 497 - 7 = 520.
    QTest::addRow("5 under a top panel") << 5 << belowPanel << strip
                                         << QPoint(1024 + 640 - 93, 30 + 497 - 7);
    QTest::addRow("9 under a top panel") << 9 << belowPanel << strip
                                         << QPoint(1024 + 1280 - 187 - 60, 1024 - 15 - 10);
}

void StripLayoutTest::placement()
{
    // Name and type must both match a column of the table, or QtTest aborts the run.
    QFETCH(int, alignType);
    QFETCH(QRect, area);
    QFETCH(QSize, strip);
    QFETCH(QPoint, expected);
    const auto place = stripPlace(alignType);
    // QVERIFY returns from the slot on failure, so the empty result is never dereferenced below.
    QVERIFY(place.has_value());
    QCOMPARE(place->topLeftIn(area, strip), expected);
}

void StripLayoutTest::otherPositionsLeaveTheStrip()
{
    // Both neighbours of the range 1 to 9, and the smallest int, from which even subtracting 1
    // would overflow.
    for (int alignType : {0, -1, 10, std::numeric_limits<int>::min()})
        QVERIFY2(!stripPlace(alignType),
                 qPrintable(QString::number(alignType)));
}

void StripLayoutTest::centred_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");
    QTest::addRow("the splash") << QRect(0, 0, 1024, 768) << QSize(189, 34) << QPoint(417, 367);
    // Halved once, after the subtraction, unlike the strip's centre places.
    QTest::addRow("odd difference") << QRect(0, 0, 800, 480) << QSize(529, 268)
                                    << QPoint(135, 106);
    // The screen's origin counts: 1280 + (1024 - 336) / 2 = 1624, and (768 - 419) / 2 = 174.
    QTest::addRow("primary screen right of another") << QRect(1280, 0, 1024, 768)
                                                     << QSize(336, 419) << QPoint(1624, 174);
    // Truncated toward zero: -1.5 is -1, so a wider window goes as far out on both sides.
    QTest::addRow("wider than the screen") << QRect(0, 0, 100, 100) << QSize(103, 10)
                                           << QPoint(-1, 45);
}

void StripLayoutTest::centred()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    // Comparing whole rectangles also requires the window's size to come back unchanged.
    QCOMPARE(centredOn(screen, window), QRect(expected, window));
}

// The last character decides: a stop is added only if it sorts after "." (code 46). So "5" (53)
// gains one, while ")" (41), "!" (33) and "." itself do not.
void StripLayoutTest::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addRow("letter") << "Access denied" << "Access denied.";
    QTest::addRow("digit sorts after the stop") << "code 5" << "code 5.";
    QTest::addRow("quote") << "'abc' is not a valid integer value"
                           << "'abc' is not a valid integer value.";
    QTest::addRow("already a stop") << "Done." << "Done.";
    QTest::addRow("closing bracket sorts before") << "failed (x)" << "failed (x)";
    QTest::addRow("exclamation sorts before") << "No!" << "No!";
    QTest::addRow("Hangul sorts after") << QString::fromUtf8("실패") << QString::fromUtf8("실패.");
    // With no last character to look at, the text stays empty.
    QTest::addRow("empty") << "" << "";
}

void StripLayoutTest::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
}

void StripLayoutTest::colorValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("color");
    QTest::addRow("lime") << 65280 << QColor(0, 255, 0);
    QTest::addRow("red is the low byte") << 255 << QColor(255, 0, 0);
    // 16711680 is 0xFF0000: blue sits in bits 16 to 23, green in 8 to 15, red in 0 to 7.
    QTest::addRow("blue is the high byte") << 16711680 << QColor(0, 0, 255);
    QTest::addRow("white") << 16777215 << QColor(255, 255, 255);
    // All bits of -1 are set, so merely masking out the three bytes would give white; black is
    // expected.
    QTest::addRow("unparsable file text") << -1 << QColor(0, 0, 0);
}

void StripLayoutTest::colorValue()
{
    QFETCH(int, value);
    QFETCH(QColor, color);
    // QColor's comparison includes alpha, so the result must be fully opaque as well.
    QCOMPARE(colorFromValue(value), color);
}

// Creates only a QCoreApplication, so no display is needed; rectangles and colours are plain
// values that work without a GUI application.
QTEST_GUILESS_MAIN(StripLayoutTest)
#include "tst_strip_layout.moc"
