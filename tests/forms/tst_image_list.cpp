// The image list: pictures by index, an empty icon for an index it does not have.
#include "controls/ImageList.h"
#include "forms/MainFormArt.h"

#include <QtTest>

// Fills an ImageList through MainFormArt and checks both sides of its index range: the fifteen
// pictures at 0 to 14 each give an icon that is not null, while an index outside gives a null icon
// whose pixmap is null too.
class ImageListTest : public QObject {
    Q_OBJECT
private slots:
    void mainWindowPictures();
    void outOfRange_data();
    void outOfRange();
};

void ImageListTest::mainWindowPictures()
{
    ImageList list;
    QCOMPARE(list.count(), 0);
    MainFormArt::fillImageList(list);
    QCOMPARE(list.count(), 15);
    for (int index = 0; index < list.count(); ++index)
        QVERIFY2(!list.icon(index).isNull(), qPrintable(QString::number(index)));
}

void ImageListTest::outOfRange_data()
{
    QTest::addColumn<int>("index");
    QTest::addRow("negative") << -1;
    // With 15 pictures the last index is 14, so this row has to move with the count that
    // mainWindowPictures() expects.
    QTest::addRow("one past the end") << 15;
    QTest::addRow("far past the end") << 100000;
}

void ImageListTest::outOfRange()
{
    QFETCH(int, index);
    ImageList list;
    MainFormArt::fillImageList(list);
    QVERIFY(list.icon(index).isNull());
    QVERIFY(list.icon(index).pixmap(16, 16).isNull());
}

QTEST_MAIN(ImageListTest)
#include "tst_image_list.moc"
