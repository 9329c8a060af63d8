#include "platform/WindowChrome.h"

QRect WindowChrome::placeFloatingWindow(QWindow &, const std::optional<ScreenPlace> &place,
                                        QRect current, QRect freeArea)
{
    if (!place)
        return current;
    return QRect(place->topLeftIn(freeArea, current.size()), current.size());
}
