#include "platform/x11/X11Screen.h"

#include <QGuiApplication>
#include <QScreen>

// Qt's primary screen is the RandR primary output, in the logical pixels
// windows are placed in, with no panel subtracted.
QSize X11Screen::primaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(0, 0);
}
