#include "controls/FontSize.h"

#include <QFont>

#include <algorithm>

// Sizes are taken as stored, bounded only where a hand-edited figure could
// exhaust memory.
void setFontSize(QFont &font, int points)
{
    constexpr int largest = 1000;
    if (points > 0)
        font.setPointSize(std::min(points, largest));
    else if (points < 0)
        font.setPixelSize(std::max(1, (points < -largest ? largest : -points) * 96 / 72));
}
