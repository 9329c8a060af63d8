#include "platform/SeeThroughPicture.h"

QImage seeThroughPicture(const QImage &content, QRgb key)
{
    QImage picture = content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb opaqueKey = key | 0xff000000u;
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x] == opaqueKey)
                row[x] = 0;
        }
    }
    return picture;
}
