#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Whether a pixel of exactly that colour lies in the rectangle of `image`.
inline bool holdsColour(const QImage &image, const QRect &area, QColor colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}
