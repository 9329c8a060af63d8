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

// The struts of the panels: of the windows that carry struts, the clients
// the window manager lists, and the others (its own bars, bars that bypass
// it) while they are shown. A few windows, asked in one round trip each.
std::vector<Strut> panelStruts(QSize root, StrutWatch &watch)
{
    using namespace X11Properties;
    const std::vector<std::uint32_t> listed =
        read(rootWindow(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    std::vector<std::uint32_t> holders;
    std::vector<std::uint32_t> unlisted;
    for (std::uint32_t window : watch.holders()) {
        const bool isClient = std::find(listed.begin(), listed.end(), window) != listed.end();
        (isClient ? holders : unlisted).push_back(window);
    }
    const std::vector<bool> shown = viewable(unlisted);
    for (std::size_t i = 0; i < unlisted.size(); ++i) {
        if (shown[i])
            holders.push_back(unlisted[i]);
    }
    std::vector<bool> gone;
    const auto partials = readEach(holders, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, &gone);
    const auto wholes = readEach(holders, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL);
    std::vector<Strut> struts;
    for (std::size_t i = 0; i < holders.size(); ++i) {
        if (gone[i]) {
            watch.forget(holders[i]);
        } else if (partials[i].size() >= 12) {
            Strut strut{};
            std::copy_n(partials[i].begin(), 12, strut.begin());
            struts.push_back(strut);
        } else if (const std::vector<std::uint32_t> &widths = wholes[i]; widths.size() >= 4) {
            struts.push_back(strutAlongWholeEdges({widths[0], widths[1], widths[2], widths[3]}, root));
        }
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
    const QRect area = workArea(monitor, root, panelStruts(root, struts()), desktopWorkArea());
    return {origin + (area.topLeft() - origin) / ratio, (QSizeF(area.size()) / ratio).toSize()};
}

void X11Screen::watchChanges(std::function<void()> onChange)
{
    onToolkitScreenChanges(onChange);
    m_onChange = std::move(onChange);
    struts();
}

// Made on first need, the first placement usually, and kept: it follows the
// windows with struts from then on, so no later placement walks the rest.
StrutWatch &X11Screen::struts()
{
    if (!m_struts) {
        m_struts = std::make_unique<StrutWatch>([this] {
            if (m_onChange)
                m_onChange();
        });
    }
    return *m_struts;
}
