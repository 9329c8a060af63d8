#include "platform/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

std::optional<QString> desktopUnreachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return std::nullopt;
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name)
        return QStringLiteral("no X display: DISPLAY is not set");
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return QStringLiteral("cannot open the X display \"%1\"").arg(QString::fromLocal8Bit(name));
    XCloseDisplay(display);
    return std::nullopt;
}
