/*
 * Centres a rectangle by integer division: width 101 in 200 starts 49 in.
 */
#include "forms/CentredPlace.h"

QRect centredOn(const QRect &screen, QSize size)
{
    const QPoint offset((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
    return QRect(screen.topLeft() + offset, size);
}
