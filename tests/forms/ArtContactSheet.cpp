// Writes every picture of the main window at several sizes and pixel ratios, and the splash
// banner, into one PNG to look at: kelvo-art-sheet OUT.png
#include "controls/ImageList.h"
#include "forms/MainFormArt.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <vector>

namespace {

constexpr int gap = 8;
constexpr int zoom = 4;

std::vector<QIcon> allPictures()
{
    ImageList list;
    MainFormArt::fillImageList(list);
    std::vector<QIcon> pictures;
    for (int index = 0; index < list.count(); ++index)
        pictures.push_back(list.icon(index));
    pictures.push_back(MainFormArt::programIcon());
    return pictures;
}

// One row of pictures at `side` logical pixels and `ratio`, drawn in device pixels (or
// magnified without smoothing), on a light and then on a dark background.
int drawRow(QPainter &painter, int top, const std::vector<QIcon> &pictures, int side,
            qreal ratio, int magnify)
{
    const int cell = int(side * ratio) * magnify;
    int left = gap;
    for (const QColor background : {QColor(240, 240, 240), QColor(48, 48, 48)}) {
        for (const QIcon &icon : pictures) {
            QImage image = icon.pixmap(QSize(side, side), ratio).toImage();
            image.setDevicePixelRatio(1);
            image = image.scaled(image.size() * magnify);
            painter.fillRect(left - 2, top - 2, cell + 4, cell + 4, background);
            painter.drawImage(left, top, image);
            left += cell + gap;
        }
        left += gap;
    }
    return top + cell + gap;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    const std::vector<QIcon> pictures = allPictures();
    QImage sheet(2 * int(pictures.size()) * (64 * 2 + gap) + 4 * gap, 2400,
                 QImage::Format_ARGB32);
    sheet.fill(QColor(200, 200, 210));
    QPainter painter(&sheet);
    int top = gap;
    top = drawRow(painter, top, pictures, 16, 1, zoom);
    for (const qreal ratio : {1.0, 2.0})
        for (const int side : {16, 22, 24, 32, 48, 64})
            top = drawRow(painter, top, pictures, side, ratio, 1);
    for (const qreal ratio : {1.0, 2.0}) {
        QImage banner = MainFormArt::splashBanner(ratio).toImage();
        banner.setDevicePixelRatio(1);
        painter.drawImage(gap, top, banner);
        top += banner.height() + gap;
    }
    QImage banner = MainFormArt::splashBanner(1).toImage();
    banner.setDevicePixelRatio(1);
    painter.drawImage(gap, top, banner.scaled(banner.size() * zoom));
    top += banner.height() * zoom + gap;
    painter.end();
    if (!sheet.copy(0, 0, sheet.width(), top).save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
