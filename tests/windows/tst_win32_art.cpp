// The Windows build's splash banner, as the program shows it, is the picture
// the native build drew with the build machine's fonts, pixel for pixel.
#include "forms/MainFormArt.h"

#include <QtTest>

class Win32ArtTest : public QObject {
    Q_OBJECT
private slots:
    void splashIsTheNativeBuildsPicture_data();
    void splashIsTheNativeBuildsPicture();
};

void Win32ArtTest::splashIsTheNativeBuildsPicture_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("picture");
    QTest::newRow("ratio 1") << qreal(1) << QStringLiteral("splash-1x.png");
    QTest::newRow("ratio 2") << qreal(2) << QStringLiteral("splash-2x.png");
}

// Compares one banner per ratio with its stored picture. Differing pixels are counted instead of
// failing at the first, so the result tells how far apart the pictures are.
void Win32ArtTest::splashIsTheNativeBuildsPicture()
{
    QFETCH(qreal, ratio);
    QFETCH(QString, picture);
    const QImage expected(QStringLiteral(KELVO_SPLASH_PICTURES "/") + picture);
    QVERIFY2(!expected.isNull(), qPrintable(picture));
    const QImage shown = MainFormArt::splashBanner(ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    // A banner at ratio 2 must have twice the width and height in pixels. A mismatch returns here,
    // before any pixel is read.
    QCOMPARE(shown.size(), MainFormArt::SplashBannerSize * ratio);
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != expected.pixel(x, y);
    // The save comes before the final comparison because a failing QCOMPARE leaves the method; the
    // picture lands in the working directory, for example as windows-splash-1x.png.
    if (differing > 0)
        shown.save(QDir::current().filePath(QStringLiteral("windows-") + picture));
    QCOMPARE(differing, 0);
}

QTEST_MAIN(Win32ArtTest)
#include "tst_win32_art.moc"
