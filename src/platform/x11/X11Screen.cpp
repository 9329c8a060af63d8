#include "platform/x11/X11Screen.h"

#include "platform/x11/WorkArea.h"
#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// The struts of every client the window manager lists: panels, docks,
// taskbars.
std::vector<Strut> panelStruts(QSize root)
{
    using namespace X11Properties;
    const std::uint32_t partial = atom("_NET_WM_STRUT_PARTIAL");
    const std::uint32_t whole = atom("_NET_WM_STRUT");
    std::vector<Strut> struts;
    for (std::uint32_t client : read(rootWindow(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        const std::vector<std::uint32_t> items = read(client, partial, XCB_ATOM_CARDINAL);
        if (items.size() >= 12) {
            Strut strut{};
            std::copy_n(items.begin(), 12, strut.begin());
            struts.push_back(strut);
            continue;
        }
        const std::vector<std::uint32_t> widths = read(client, whole, XCB_ATOM_CARDINAL);
        if (widths.size() >= 4)
            struts.push_back(strutAlongWholeEdges({widths[0], widths[1], widths[2], widths[3]}, root));
    }
    return struts;
}

// The window manager's work area for the current desktop, if it keeps one.
std::optional<QRect> desktopWorkArea()
{
    using namespace X11Properties;
    const std::vector<std::uint32_t> areas =
        read(rootWindow(), atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    const std::vector<std::uint32_t> current =
        read(rootWindow(), atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    std::size_t first = current.empty() ? 0 : std::size_t(current[0]) * 4;
    if (first + 4 > areas.size())
        first = 0;
    if (areas.size() < 4)
        return std::nullopt;
    return QRect(int(areas[first]), int(areas[first + 1]), int(areas[first + 2]),
                 int(areas[first + 3]));
}

QSize rootSize()
{
    xcb_connection_t *connection = x11Connection();
    const xcb_get_geometry_cookie_t cookie =
        xcb_get_geometry(connection, X11Properties::rootWindow());
    xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(connection, cookie, nullptr);
    const QSize size = reply ? QSize(reply->width, reply->height) : QSize();
    std::free(reply);
    return size;
}

} // namespace

// Qt's primary screen is the RandR primary output, in the logical pixels
// windows are placed in, with no panel subtracted.
QRect X11Screen::primaryScreenGeometry()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QRect X11Screen::primaryWorkArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Struts and the work area are in device pixels. Qt keeps a screen's
    // top-left corner as it is and scales only what lies beyond it.
    const QRect logical = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    const QPoint origin = logical.topLeft();
    const QRect monitor(origin, (QSizeF(logical.size()) * ratio).toSize());
    const QSize root = rootSize();
    const QRect area = workArea(monitor, root, panelStruts(root), desktopWorkArea());
    return {origin + (area.topLeft() - origin) / ratio, (QSizeF(area.size()) / ratio).toSize()};
}
