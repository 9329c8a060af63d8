#include "platform/x11/X11Screen.h"

#include "platform/ScreenSignals.h"
#include "platform/x11/StrutWatch.h"
#include "platform/x11/WorkArea.h"
#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

bool viewable(xcb_connection_t *connection, std::uint32_t window)
{
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return shown;
}

// Where panels may keep their struts: the clients the window manager
// lists, and, for panels it does not list (its own bars, bars that bypass
// it), the shown windows on the root window and inside their frames.
std::vector<std::uint32_t> panelCandidates()
{
    using namespace X11Properties;
    xcb_connection_t *connection = x11Connection();
    std::vector<std::uint32_t> candidates =
        read(rootWindow(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    for (std::uint32_t topLevel : children(rootWindow())) {
        if (!viewable(connection, topLevel))
            continue;
        candidates.push_back(topLevel);
        for (std::uint32_t inside : children(topLevel))
            candidates.push_back(inside);
    }
    return candidates;
}

std::vector<Strut> panelStruts(QSize root)
{
    using namespace X11Properties;
    const std::uint32_t partial = atom("_NET_WM_STRUT_PARTIAL");
    const std::uint32_t whole = atom("_NET_WM_STRUT");
    std::vector<Strut> struts;
    for (std::uint32_t window : panelCandidates()) {
        const std::vector<std::uint32_t> items = read(window, partial, XCB_ATOM_CARDINAL);
        if (items.size() >= 12) {
            Strut strut{};
            std::copy_n(items.begin(), 12, strut.begin());
            struts.push_back(strut);
            continue;
        }
        const std::vector<std::uint32_t> widths = read(window, whole, XCB_ATOM_CARDINAL);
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

X11Screen::X11Screen() = default;
X11Screen::~X11Screen() = default;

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

void X11Screen::watchChanges(std::function<void()> onChange)
{
    onToolkitScreenChanges(onChange);
    m_struts = std::make_unique<StrutWatch>(std::move(onChange));
}
