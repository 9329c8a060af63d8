#pragma once

// What a test sees of the X session from outside the program under test:
// the tools a person would use (xwininfo, xprop, xset, xdotool).

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QProcess;

namespace XSession {

// How long a test waits for what passes through the window manager (mapping
// a window, focus, a click it grabs first): on a loaded machine it may get
// the processor only seconds later. Waits end as soon as it is done.
constexpr int windowManagerTimeoutMs = 30000;

// Runs a tool to its end and gives its standard output; `ok` tells whether
// it ran and exited with status 0 (a warning says why not).
QString run(const QString &program, const QStringList &arguments, bool *ok = nullptr);

// The icons docked in the tray host, as the centres of their windows in
// screen coordinates, right to left as the tray shows them.
std::vector<QPoint> trayIcons();

// The same icons with the program's window docked in each.
struct TrayIconWindow {
    QPoint centre;
    unsigned long window;
};
std::vector<TrayIconWindow> trayIconWindows();

// Waits until the tray host shows `count` icons; false on timeout.
bool waitForTrayIcons(int count, int timeoutMs = 5000);

// The lock states other clients see: Caps Lock, Num Lock, Scroll Lock from `xset q`.
struct Leds {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};
Leds leds();

// Turns every lock off, as a clean keyboard between cases.
void resetLocks();

// Sets a lock through XKB from a client of its own, with no key event: the
// modifier the key locks ("Caps_Lock", "Num_Lock"), or for a key without one
// ("Scroll_Lock" on the default keymap) its named indicator.
void lockByXkb(const QString &keysym, bool on);

// The items of a window's property as xprop prints them (atom names,
// numbers, window ids); nothing when it is not set.
QStringList property(unsigned long window, const QString &name);

// The windows the window manager lists for taskbars, pagers and switchers.
std::vector<unsigned long> clientList();

// Whether the window bypasses the window manager.
bool overrideRedirect(unsigned long window);

// The window that has the keyboard focus.
unsigned long focusWindow();

// Whether a client holds the keyboard, as a popup menu does while it is open.
bool keyboardGrabbed();

// Waits until the X server has carried out every request this process's
// toolkit has sent so far.
void syncToolkit();

// The children of the root window, topmost first.
std::vector<unsigned long> stackingOrder();

// The children of a window, topmost first.
std::vector<unsigned long> childrenOf(unsigned long window);

// The child of the root window that holds `window` (its frame, when a
// window manager put one around it).
unsigned long topLevelOf(unsigned long window);

// Whether the window is mapped and all its ancestors are.
bool viewable(unsigned long window);

// A window's geometry as the X server has it, in root coordinates.
QRect geometry(unsigned long window);

// Where a window's bounding shape reaches, in root coordinates: an empty
// rectangle for an empty shape, nothing when the window is not shaped.
std::optional<QRect> shapeExtents(unsigned long window);

// Waits, without running the event loop, until the window manager's frame
// around `window` has taken the window's shape (true at once for a window
// without a frame); false on timeout.
bool waitForFrameShape(unsigned long window, int timeoutMs = 10000);

void xdotool(const QStringList &arguments);

// A window's own pixels as a compositor reads them (from the pixmap Composite
// redirects it to, the pixels its shape cuts away included; else from the
// window), its alpha channel included where its visual has one (depth 32):
// premultiplied ARGB, null when the server refuses.
QImage windowPixels(unsigned long window);

// The bounding shapes set on a window from now on, as another client hears
// of them: one extents rectangle (in window coordinates) for each request.
class ShapeWatch {
public:
    explicit ShapeWatch(unsigned long window);
    ~ShapeWatch();
    ShapeWatch(const ShapeWatch &) = delete;
    ShapeWatch &operator=(const ShapeWatch &) = delete;

    // Those heard of so far.
    const std::vector<QRect> &shapes();

private:
    void *m_display;
    std::vector<QRect> m_shapes;
};

// A visible window that reserves a strip of the screen: a panel, dock or
// bar, listed by the window manager or not, framed or not. `top` is the
// band along the root's top edge it reserves (_NET_WM_STRUT_PARTIAL, else
// _NET_WM_STRUT), empty when it reserves none there.
struct Panel {
    QRect geometry;
    QRect top;
};
// Asked in-process, in a few round trips, so that a test can ask it again
// and again while it waits.
std::vector<Panel> panels();

// A panel that comes while the test runs, as a panel program starts: a
// dock window at `place`, its struts (the top of the screen down to its
// bottom edge, along its width) set before it maps, so that window managers
// which read them only when a window maps take them too. Gone with the object.
class TopPanel {
public:
    explicit TopPanel(QRect place);
    ~TopPanel();
    TopPanel(const TopPanel &) = delete;
    TopPanel &operator=(const TopPanel &) = delete;

    // 0 when the X server could not be reached.
    unsigned long window() const { return m_window; }

private:
    void *m_display;
    unsigned long m_window = 0;
};

// Stops the harness's tray host, as a crash or a restart of the panel would.
void stopHarnessTrayHost();

// Starts a tray host like the harness's own, owned by `process`.
bool startTrayHost(QProcess &process);

} // namespace XSession
