#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// A place on the screen given as a desktop shell would take it: the edges a
// window sticks to and its distance from each of them. On an axis with no
// edge (or both) the window is centred; margins on such an axis count for
// nothing.
struct ScreenPlace {
    Qt::Alignment alignment;
    QMargins margins;

    // The top-left corner of a window of `size` at this place inside `area`.
    // Centring halves each term on its own: a 187 pixel window on a 1024
    // pixel area starts at 512 - 93 = 419, not at (1024 - 187) / 2 = 418.
    QPoint topLeftIn(QRect area, QSize size) const;
};
