// The main window's painted pictures: every one at tray, menu and high-DPI sizes, the splash;
// and the about box's pictures as the build drew them.
#include "controls/ImageList.h"
#include "forms/AboutFormArt.h"
#include "forms/MainFormArt.h"
#include "forms/PrerenderedArt.h"

#include <QtTest>

#include <algorithm>

namespace {

// Checks the painted pictures in two ways. The first judges by colour: each picture is painted at
// a given size and ratio, its pixels are counted into a Census by hue, and the counts are held
// against a table of expected colours. The second compares pixel for pixel: a prerendered image,
// the same picture drawn now and what the public functions or icons hand out must agree. Sizes and
// ratios with nothing prerendered must still come out as a fresh drawing. The tests share only the
// helpers in the unnamed namespace and keep no state between rows.
enum class Hue { Red, Orange, Green, Blue, Grey };

// The hue ranges are disjoint, with gaps between them, so a pixel matches at most one Hue: hue 18
// is neither Red nor Orange.
bool isOf(Hue hue, const QColor &colour)
{
    const int h = colour.hsvHue();
    const int s = colour.hsvSaturation();
    // Qt gives colourless pixels hue -1, which would pass the h <= 15 test for Red; the saturation
    // floor keeps them out.
    const bool vivid = s >= 128 && colour.value() >= 64;
    switch (hue) {
    case Hue::Red:
        return vivid && (h <= 15 || h >= 345);
    case Hue::Orange:
        return vivid && h >= 20 && h <= 48;
    case Hue::Green:
        return vivid && h >= 80 && h <= 160;
    case Hue::Blue:
        return vivid && h >= 195 && h <= 250;
    // Brightness plays no part here, so black and white count as Grey too.
    case Hue::Grey:
        return s <= 12;
    }
    return false;
}

struct Census {
    int visible = 0;
    // The bounding box of the visible pixels in device pixels; it starts null, and uniting a null
    // rectangle with another gives the other.
    QRect extent;
    QMap<Hue, int> counts;
};

// The area is in device pixels and must lie inside the picture. Its bottom() and right() are the
// last row and column, hence the <= in the loops.
Census censusOf(const QImage &picture, const QRect &area)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    Census census;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Mostly transparent pixels, such as soft edges, count neither as visible nor for a
            // hue.
            if (colour.alpha() < 128)
                continue;
            ++census.visible;
            census.extent |= QRect(x, y, 1, 1);
            for (const Hue hue : {Hue::Red, Hue::Orange, Hue::Green, Hue::Blue, Hue::Grey})
                census.counts[hue] += isOf(hue, colour);
        }
    }
    return census;
}

// A colour counts as present when at least 1% of the visible pixels have it.
bool has(const Census &census, Hue hue)
{
    // The floor of 100 demands at least one matching pixel even when few or none are visible. With
    // 256 visible pixels, 2 matches fail (200 < 256) and 3 pass.
    return census.counts.value(hue) * 100 >= std::max(census.visible, 100);
}

// Every pixel with any opacity is grey: the look of a key that is off.
bool onlyGrey(const QImage &picture)
{
    // Stricter than the census: a faint pixel of alpha 1 is tested as well. A picture with no
    // visible pixel passes, so callers check visibility separately.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0 && !isOf(Hue::Grey, image.pixelColor(x, y)))
                return false;
    return true;
}

// Lies outside the image list's indexes, so pictureAt can tell the program icon from a list
// picture.
constexpr int programIconIndex = -1;

QIcon pictureAt(int index)
{
    if (index == programIconIndex)
        return MainFormArt::programIcon();
    ImageList list;
    MainFormArt::fillImageList(list);
    return list.icon(index);
}

} // namespace

// Test data columns carry their values as metatypes. The macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(QList<Hue>)

class MainFormArtTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its data by name, so a test and its _data slot must be renamed
    // together.
    void pictures_data();
    void pictures();
    void splashBanner_data();
    void splashBanner();
    void splashBannerAsDrawn_data();
    void splashBannerAsDrawn();
    void preparedPicturesAsDrawn_data();
    void preparedPicturesAsDrawn();
    void aboutPicturesAsDrawn_data();
    void aboutPicturesAsDrawn();
};

void MainFormArtTest::pictures_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<Hue>>("colours");
    QTest::addColumn<bool>("off");
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");

    struct Picture {
        int index;
        const char *name;
        // Colours that must be present; further ones do not fail the row.
        QList<Hue> colours;
        // Compared for equality with onlyGrey, so a picture not marked off must hold at least one
        // pixel that is not grey.
        bool off;
    };
    using enum Hue;
    const Picture pictures[] = {
        {0, "caps on", {Orange, Red}, false},
        {1, "caps off", {Grey}, true},
        {2, "num on", {Orange, Red}, false},
        {3, "num off", {Grey}, true},
        {4, "scroll on", {Orange, Red}, false},
        {5, "scroll off", {Grey}, true},
        {6, "options folder", {Orange, Blue, Green, Red}, false},
        {7, "help", {Blue, Grey}, false},
        {8, "web page", {Blue, Orange}, false},
        {9, "about", {Green, Blue, Red}, false},
        {10, "exit", {Red, Grey}, false},
        {11, "globe", {Blue}, false},
        {12, "korean flag", {Red, Blue, Grey}, false},
        {13, "english flag", {Blue, Red, Grey}, false},
        {14, "donate", {Blue, Grey}, false},
        {programIconIndex, "program icon", {Orange}, false},
    };
    for (const Picture &picture : pictures)
        for (const qreal ratio : {1.0, 2.0})
            for (const int side : {16, 22, 32, 64})
                QTest::addRow("%d %s %d@%gx", picture.index, picture.name, side, ratio)
                    << picture.index << picture.colours << picture.off << side << ratio;
}

void MainFormArtTest::pictures()
{
    QFETCH(int, index);
    QFETCH(QList<Hue>, colours);
    QFETCH(bool, off);
    QFETCH(int, side);
    QFETCH(qreal, ratio);

    const QIcon icon = pictureAt(index);
    QVERIFY(!icon.isNull());
    // The side is in logical pixels: 22 at ratio 2 must give 44 by 44 device pixels.
    const QPixmap pixmap = icon.pixmap(QSize(side, side), ratio);
    const int devicePixels = qRound(side * ratio);
    QCOMPARE(pixmap.size(), QSize(devicePixels, devicePixels));
    QCOMPARE(pixmap.devicePixelRatio(), ratio);

    const QImage image = pixmap.toImage();
    const Census census = censusOf(image, image.rect());
    // Drawn across the whole asked size, not a small picture in a corner.
    QVERIFY2(census.visible * 4 >= devicePixels * devicePixels,
             qPrintable(QStringLiteral("%1 visible pixels").arg(census.visible)));
    // Only the width is tested: for 16 device pixels the extent must be at least 13 wide.
    QVERIFY(census.extent.width() * 10 >= devicePixels * 8);
    for (const Hue hue : colours)
        QVERIFY2(has(census, hue), qPrintable(QStringLiteral("colour %1").arg(int(hue))));
    QCOMPARE(onlyGrey(image), off);
}

void MainFormArtTest::splashBanner_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addRow("1x") << 1.0;
    QTest::addRow("1.5x") << 1.5;
    QTest::addRow("2x") << 2.0;
}

void MainFormArtTest::splashBanner()
{
    QFETCH(qreal, ratio);
    const QPixmap banner = MainFormArt::splashBanner(ratio);
    // Rounded because 189 * 1.5 = 283.5 becomes 284 device pixels, which is 189.33 logical ones.
    QCOMPARE(banner.deviceIndependentSize().toSize(), QSize(189, 34));
    QCOMPARE(banner.size(), QSize(qRound(189 * ratio), qRound(34 * ratio)));

    const QImage image = banner.toImage().convertToFormat(QImage::Format_ARGB32);
    // Cuts down instead of rounding, so that areas stay inside the image: at 1.5 the right lock
    // spans 229 + 54 = 283 of 284 columns.
    const auto device = [ratio](int logical) { return int(logical * ratio); };
    bool opaque = true;
    bool pureWhite = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            opaque = opaque && qAlpha(pixel) == 255;
            // The mask drops alpha. The strip's white is see-through on screen, as
            // tst_mainform.cpp checks, so the banner must not contain that exact colour.
            pureWhite = pureWhite || (pixel & 0xffffff) == 0xffffff;
        }
    }
    QVERIFY(opaque);
    QVERIFY(!pureWhite);

    // A green gradient, lighter at the top, beside the padlocks.
    const QColor top = image.pixelColor(device(37), device(3));
    const QColor bottom = image.pixelColor(device(37), device(30));
    QVERIFY(isOf(Hue::Green, top));
    QVERIFY(isOf(Hue::Green, bottom));
    QVERIFY(top.value() > bottom.value() + 40);

    // Orange padlocks at both ends, orange-to-red letters in between.
    const Census leftLock = censusOf(image, QRect(0, 0, device(36), image.height()));
    const Census rightLock = censusOf(image, QRect(device(153), 0, device(36), image.height()));
    // A tenth of the area, not the 1% of has(): at 1x that is 123 of 36 * 34 = 1224 pixels.
    QVERIFY(leftLock.counts.value(Hue::Orange) * 10 >= leftLock.visible);
    QVERIFY(rightLock.counts.value(Hue::Orange) * 10 >= rightLock.visible);
    const Census title = censusOf(image, QRect(device(40), 0, device(109), image.height()));
    QVERIFY(has(title, Hue::Orange));
    QVERIFY(has(title, Hue::Red));
}

// The pictures the build drew must be what the art code draws now.
void MainFormArtTest::splashBannerAsDrawn_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addRow("1x") << 1.0;
    QTest::addRow("2x") << 2.0;
}

void MainFormArtTest::splashBannerAsDrawn()
{
    QFETCH(qreal, ratio);
    // Not drawn now in its place: the build's picture itself.
    QImage prerendered = prerenderedSplashBanner(ratio);
    QVERIFY(!prerendered.isNull());
    // QCOMPARE on images also compares ratio and format, so both are made equal before the pixels
    // are judged.
    prerendered.setDevicePixelRatio(ratio);
    const QPixmap shown = MainFormArt::splashBanner(ratio);
    const QPixmap drawn = MainFormArt::drawnSplashBanner(ratio);
    QCOMPARE(shown.devicePixelRatio(), drawn.devicePixelRatio());
    const QImage::Format format = QImage::Format_ARGB32;
    QCOMPARE(prerendered.convertToFormat(format), drawn.toImage().convertToFormat(format));
    QCOMPARE(shown.toImage().convertToFormat(format), drawn.toImage().convertToFormat(format));
}

// The same for the pictures drawn ahead; the icons show them at those sides
// and draw any other size as before.
void MainFormArtTest::preparedPicturesAsDrawn_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("side");
    for (int picture = 0; picture < MainFormArt::PreparedPictureCount; ++picture) {
        for (const int side : MainFormArt::PreparedSides)
            QTest::addRow("picture %d at %d", picture, side) << picture << side;
    }
}

void MainFormArtTest::preparedPicturesAsDrawn()
{
    QFETCH(int, picture);
    QFETCH(int, side);
    const QImage prerendered = prerenderedPicture(picture, QSize(side, side));
    QVERIFY(!prerendered.isNull());
    const QImage drawn = MainFormArt::drawnPreparedPicture(picture, side);
    // No conversion here: the prerendered picture must match in format too.
    QCOMPARE(prerendered, drawn);

    ImageList list;
    MainFormArt::fillImageList(list);
    // Picture numbers double as image list indexes, except for the program icon, which is not
    // taken from the list.
    const QIcon icon = picture == MainFormArt::ProgramIconPicture ? MainFormArt::programIcon()
                                                                  : list.icon(picture);
    QCOMPARE(icon.pixmap(QSize(side, side)).toImage(), drawn);
    // One pixel more must not itself be a prepared side; the null check below would fail if it
    // were.
    const QSize odd(side + 1, side + 1);
    QVERIFY(prerenderedPicture(picture, odd).isNull());
    // An exact match with a fresh drawing shows that the icon did not scale a prepared picture.
    QCOMPARE(icon.pixmap(odd).toImage(), MainFormArt::drawnPreparedPicture(picture, side + 1));
}

// The about box's pictures, drawn ahead at ratios 1 and 2, drawn now at any other.
void MainFormArtTest::aboutPicturesAsDrawn_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("prepared");
    for (const int picture : {int(AboutFormArt::Figure), int(AboutFormArt::DonateButton)}) {
        for (const qreal ratio : {1.0, 1.5, 2.0})
            QTest::addRow("picture %d at %.1fx", picture, ratio) << picture << ratio << (ratio != 1.5);
    }
}

void MainFormArtTest::aboutPicturesAsDrawn()
{
    QFETCH(int, picture);
    QFETCH(qreal, ratio);
    QFETCH(bool, prepared);
    QImage prerendered = prerenderedAboutPicture(picture, ratio);
    // Checks both directions: at 1.5 a prerendered picture must be absent.
    QCOMPARE(!prerendered.isNull(), prepared);
    prerendered.setDevicePixelRatio(ratio);
    const QPixmap drawn = AboutFormArt::drawnPicture(AboutFormArt::Picture(picture), ratio);
    const QPixmap shown = picture == AboutFormArt::Figure ? AboutFormArt::cartoonFigure(ratio)
                                                          : AboutFormArt::donateButton(ratio);
    const QImage::Format format = QImage::Format_ARGB32;
    if (prepared)
        QCOMPARE(prerendered.convertToFormat(format), drawn.toImage().convertToFormat(format));
    QCOMPARE(shown.devicePixelRatio(), ratio);
    // Runs for every ratio; at 1.5 it is what proves the fallback to drawing now.
    QCOMPARE(shown.toImage().convertToFormat(format), drawn.toImage().convertToFormat(format));
}

// Creates the application object before any slot runs; QPixmap and QIcon need one.
QTEST_MAIN(MainFormArtTest)
#include "tst_main_form_art.moc"
