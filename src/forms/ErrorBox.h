#pragma once

#include <QString>

#include <exception>
#include <utility>

// The message as the general error box shows it: a full stop is added when
// the message ends in a character that sorts after the full stop.
QString withFullStop(const QString &message);

// The general error box: the message, the application title, a stop icon and
// OK. Modal; the program goes on afterwards. Opens later while boxes are
// held (HeldErrorBoxes).
void showGeneralError(const QString &message);
void showGeneralError(const std::exception &error);

// Runs a handler; an error that leaves it goes to the general error box, so
// it never unwinds through the toolkit's event delivery.
template <typename Handler>
void reportingErrors(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        showGeneralError(error);
    }
}
