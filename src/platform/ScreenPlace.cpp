#include "platform/ScreenPlace.h"

namespace {

int centred(int area, int window)
{
    return area / 2 - window / 2;
}

int along(Qt::Alignment alignment, Qt::Alignment start, Qt::Alignment end, int area, int window,
          int startMargin, int endMargin)
{
    const bool atStart = alignment & start;
    const bool atEnd = alignment & end;
    if (atStart && !atEnd)
        return startMargin;
    if (atEnd && !atStart)
        return area - window - endMargin;
    return centred(area, window);
}

} // namespace

QPoint ScreenPlace::topLeftIn(QRect area, QSize size) const
{
    const int left = along(alignment, Qt::AlignLeft, Qt::AlignRight, area.width(), size.width(),
                           margins.left(), margins.right());
    const int top = along(alignment, Qt::AlignTop, Qt::AlignBottom, area.height(), size.height(),
                          margins.top(), margins.bottom());
    return area.topLeft() + QPoint(left, top);
}
