#pragma once

#include <QByteArray>
#include <QByteArrayView>

// One name for each X display, whatever way DISPLAY spells it: ":0", ":0.0"
// and "unix:0" are the same display (the screen number and the local
// transport do not count), "host:0" is another one. A DISPLAY that is no
// display name stands for itself; an empty one gives the empty name.
QByteArray displayIdentity(QByteArrayView display);
