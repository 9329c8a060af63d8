#pragma once

#include <QString>

// Holds back the general error boxes of a step that must run to its end
// undisturbed, such as the main window's first showing, which runs before
// the event loop does: a box opened there would stop the start-up inside
// it, and a close asked for meanwhile would be lost. While one of these
// lives, reports are kept; when it ends, each kept report opens its box from
// the event loop, in order.
class HeldErrorBoxes {
public:
    HeldErrorBoxes();
    ~HeldErrorBoxes();
    HeldErrorBoxes(const HeldErrorBoxes &) = delete;
    HeldErrorBoxes &operator=(const HeldErrorBoxes &) = delete;

    // Keeps the report when boxes are held now; false when they are not.
    static bool keep(const QString &message);
};
