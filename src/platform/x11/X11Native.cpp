/*
 * Both accessors ask Qt for its native X11 interface anew on each call, so a missing application
 * object fails just like a wrong platform plugin.
 */
#include "platform/x11/X11Native.h"

#include <QGuiApplication>

#include <stdexcept>

namespace {

QNativeInterface::QX11Application &x11Application()
{
    auto *app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!app)
        throw std::runtime_error("Kelvo LED needs an X11 display (the xcb platform)");
    return *app;
}

} // namespace

_XDisplay *x11Display()
{
    return x11Application().display();
}

xcb_connection_t *x11Connection()
{
    return x11Application().connection();
}
