// The LED label: its size follows its caption and font, its shadow is drawn
// one pixel right and below, ampersands mark accelerators.
#include "controls/ShadowLabel.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QtTest>

// Checks the label from outside: its size against font metrics, its drawing by rendering it into
// an image and reading the pixels, its change signal by counting. Each test builds its own label,
// so the tests share no state and can run in any order. The drawing tests give it a white
// background and green text, which makes the silver shadow a third colour that can be told apart
// exactly.
class ShadowLabelTest : public QObject {
    Q_OBJECT
private slots:
    void sizesToItsCaption_data();
    void sizesToItsCaption();
    void followsItsFont();
    void drawsCaptionOverSilverShadow();
    void drawsWholePixelsOnly_data();
    void drawsWholePixelsOnly();
    void reportsWhatChangesItsLook();
};

void ShadowLabelTest::sizesToItsCaption_data()
{
    QTest::addColumn<QString>("caption");
    // The text expected to remain once the ampersands are interpreted; the width is measured from
    // it, not from the caption.
    QTest::addColumn<QString>("drawn");
    QTest::addRow("plain") << "Caps Lock" << "Caps Lock";
    QTest::addRow("accelerator mark is not drawn") << "&Caps Lock" << "Caps Lock";
    QTest::addRow("double ampersand draws one") << "Q&&A" << "Q&A";
    QTest::addRow("trailing ampersand") << "Caps&" << "Caps";
    QTest::addRow("Hangul") << QString::fromUtf8("캡스 락") << QString::fromUtf8("캡스 락");
}

void ShadowLabelTest::sizesToItsCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, drawn);
    ShadowLabel label(caption);
    QFont font("DejaVu Sans", 12);
    font.setBold(true);
    label.setFont(font);
    // Measured with the font the label reports, so that the comparison uses what the widget
    // settled on.
    const QFontMetrics metrics(label.font());
    // 1 pixel of margin on each side and 1 for the shadow; 1 below for it.
    QCOMPARE(label.width(), metrics.horizontalAdvance(drawn) + 3);
    QCOMPARE(label.height(), metrics.height() + 1);
}

void ShadowLabelTest::followsItsFont()
{
    ShadowLabel label("Num Lock");
    label.setFont(QFont("DejaVu Sans", 8));
    const QSize small = label.size();
    label.setFont(QFont("DejaVu Sans", 20));
    QVERIFY(label.width() > small.width());
    QVERIFY(label.height() > small.height());
    // A new caption has to be measured in the 20 point font set last, not in an earlier one.
    label.setCaption("Num");
    QCOMPARE(label.width(), QFontMetrics(label.font()).horizontalAdvance("Num") + 3);
}

void ShadowLabelTest::drawsCaptionOverSilverShadow()
{
    ShadowLabel label("I");
    QPalette white = label.palette();
    white.setColor(QPalette::Window, Qt::white);
    label.setPalette(white);
    QFont font("DejaVu Sans", 30);
    font.setBold(true);
    // Whole pixels only, so that colours can be compared exactly.
    font.setStyleStrategy(QFont::NoAntialias);
    label.setFont(font);
    label.setFontColor(QColor(0, 255, 0));
    QImage picture(label.size(), QImage::Format_RGB32);
    // Red is none of the expected colours, so a spot the label leaves unpainted stays visible as
    // such.
    picture.fill(Qt::red);
    label.render(&picture);

    // The stem of the I: its right edge is followed by a silver column, and
    // its foot by a silver row; the corner is white background.
    QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::white));
    int greenRows = 0, shadowRight = 0, lastGreenRow = -1;
    for (int y = 0; y < picture.height(); ++y) {
        // Stops one column early because the neighbour at x + 1 is read.
        for (int x = 0; x + 1 < picture.width(); ++x) {
            if (picture.pixelColor(x, y) != QColor(0, 255, 0))
                continue;
            lastGreenRow = y;
            if (picture.pixelColor(x + 1, y) == QColor(192, 192, 192))
                ++shadowRight;
        }
        // Set in this pass only if row y held green, so a row counts once however wide the stem
        // is. After the loops the variable holds the lowest green row.
        if (lastGreenRow == y)
            ++greenRows;
    }
    QVERIFY(greenRows > 10);
    // The shadow is shifted down as well as right, so the stem's top row has no silver beside it:
    // a stem of 20 rows would give about 19. Half is enough and leaves room for the glyph's shape.
    QVERIFY(shadowRight >= greenRows / 2);
    bool silverBelow = false;
    for (int x = 0; x < picture.width(); ++x)
        silverBelow |= picture.pixelColor(x, lastGreenRow + 1) == QColor(192, 192, 192);
    QVERIFY(silverBelow);
}

void ShadowLabelTest::drawsWholePixelsOnly_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<qreal>("scale");
    for (qreal scale : {1.0, 1.5, 2.0}) {
        // Five sizes at each of three scales make 15 rows, with the fractional scale the likeliest
        // to put edges between device pixels.
        for (int points : {3, 8, 14, 30, 72})
            QTest::addRow("%d points at %.1f", points, scale) << points << scale;
    }
}

// Not a pixel blended with the background at any size or scale: only the
// caption's and the shadow's colours and the background's white.
void ShadowLabelTest::drawsWholePixelsOnly()
{
    QFETCH(int, points);
    QFETCH(qreal, scale);
    ShadowLabel label("&Caps Lock");
    QPalette white = label.palette();
    white.setColor(QPalette::Window, Qt::white);
    label.setPalette(white);
    QFont font("DejaVu Sans", points);
    font.setBold(true);
    label.setFont(font);
    label.setFontColor(QColor(0, 255, 0));
    QImage picture(label.size() * scale, QImage::Format_RGB32);
    // Lets the label's logical coordinates fill the enlarged image. Without it the label would
    // cover only a part at scale 2, and the red left over would fail the loop below.
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::red);
    label.render(&picture);

    // The order matters: counts uses the same indexes, 0 for the background, 1 for the caption and
    // 2 for the shadow.
    const QList<QRgb> drawn{qRgb(255, 255, 255), qRgb(0, 255, 0), qRgb(192, 192, 192)};
    QList<int> counts(drawn.size());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Gives -1 for a blended colour as well as for leftover red.
            const qsizetype which = drawn.indexOf(picture.pixel(x, y));
            QVERIFY2(which >= 0, qPrintable(QString("(%1,%2) is %3").arg(x).arg(y).arg(
                                     QColor(picture.pixel(x, y)).name())));
            ++counts[which];
        }
    }
    // A blank white label would pass the loop, so caption and shadow must both have been seen.
    QVERIFY(counts[1] > 0 && counts[2] > 0);
}

void ShadowLabelTest::reportsWhatChangesItsLook()
{
    ShadowLabel label("Scroll Lock");
    // Qt holds back the move event of a hidden widget, so the label must be visible for the move
    // below. The spy comes after, which keeps signals caused by showing out of the count.
    label.show();
    QSignalSpy changes(&label, &ShadowLabel::appearanceChanged);
    label.setFontColor(Qt::red);
    // Setting the same colour again must stay silent.
    label.setFontColor(Qt::red);
    QCOMPARE(changes.count(), 1);
    label.setCaption("Scroll");
    label.setFont(QFont("DejaVu Sans", 15));
    label.move(5, 0);
    // One from the colour, then three for the caption, the font and the move. The resizing that a
    // new caption or font brings must not add signals of its own.
    QCOMPARE(changes.count(), 4);
}

QTEST_MAIN(ShadowLabelTest)
#include "tst_shadow_label.moc"
