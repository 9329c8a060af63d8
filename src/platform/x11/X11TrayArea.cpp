#include "platform/x11/X11TrayArea.h"

#include "platform/QtTrayIcon.h"
#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"
#include "platform/xdg/SniTrayIcon.h"

#include <QByteArray>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <X11/Xlib.h>

namespace {

// Whether a tray manager owns the selection XEmbed icons dock by.
bool xembedTrayManaged()
{
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(x11Display()));
    return X11Properties::selectionOwner(X11Properties::atom(selection.constData())) != 0;
}

// The window's WM_CLASS as the toolkit set it: instance and class, each
// ended by a zero byte.
QByteArray windowClass(std::uint32_t window)
{
    xcb_connection_t *connection = x11Connection();
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS,
                                                XCB_ATOM_STRING, 0, 256),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 8)
        return {};
    return {static_cast<const char *>(xcb_get_property_value(reply.get())),
            xcb_get_property_value_length(reply.get())};
}

// "kelvo-led", "Kelvo LED" become "kelvo-led-caps-lock", "Kelvo LED Caps Lock".
// Written on Qt's own connection, so it reaches the server before the dock
// request that follows.
void nameWindowClass(QWindow *window, const QString &name)
{
    const auto id = static_cast<std::uint32_t>(window->winId());
    const QList<QByteArray> parts = windowClass(id).split('\0');
    const QByteArray suffix = name.toUtf8();
    const QByteArray instance = parts.value(0) + '-' + suffix.toLower().replace(' ', '-');
    const QByteArray className = parts.value(1) + ' ' + suffix;
    const QByteArray value = instance + '\0' + className + '\0';
    xcb_change_property(x11Connection(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, std::uint32_t(value.size()), value.constData());
}

} // namespace

std::unique_ptr<TrayIconBackend> X11TrayArea::createIcon(const QString &name)
{
    if (!xembedTrayManaged() && SniTrayIcon::hostRegistered())
        return std::make_unique<SniTrayIcon>();
    return std::make_unique<QtTrayIcon>([name](QWindow *window) { nameWindowClass(window, name); });
}
