/*
 * Observes and drives the X display by two routes. Many functions run a command-line tool through
 * run() and pick the answer out of its text with regular expressions, so they depend on the tools'
 * output format and cost at least one process a call. The others talk Xlib, mostly over a
 * short-lived connection of their own, apart from the toolkit's. Window ids pass between both
 * routes as plain numbers. Query results are not cached, so each is a snapshot that may be out of
 * date when the caller uses it.
 */
#include "XSession.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <algorithm>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>

namespace XSession {

// Blocks the thread for up to 10 seconds without running the event loop, so a tool that needs an
// answer from this same thread would wait in vain. The output read so far is returned even on
// failure; callers that parse it then usually just find no match.
QString run(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(10000);
    // The exit code means something only after a normal exit, so that is asked first.
    const bool good = finished && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0;
    if (ok)
        *ok = good;
    if (!good)
        qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(' ')),
                 process.readAllStandardError().constData());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

namespace {

struct TreeLine {
    unsigned long window;
    // The number of leading blanks, not a level: it only serves to compare lines with each other.
    int depth;
    QString text;
    QRect absolute;
};

// "  Width: 200" in xwininfo's output.
int numberField(const QString &text, const char *name)
{
    // The first match counts, and case matters: "Width" does not hit "Border width". A field that
    // is not there reads as 0.
    const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)));
    return re.match(text).captured(1).toInt();
}

// Gives the tree in xwininfo's order, each window directly followed by its descendants, which
// trayIconWindows() relies on. The sample line below yields depth 5, window 0x600028 and the
// rectangle 22x22 at (979, 745); the position relative to the parent is matched but dropped.
// Negative coordinates are printed as "+-5", hence the optional plus before an optional minus.
std::vector<TreeLine> windowTree()
{
    // "     0x600028 (has no name): ()  22x22+1+1  +979+745"
    static const QRegularExpression line(
        QStringLiteral(R"(^(\s*)0x([0-9a-f]+) .*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)\s*$)"));
    std::vector<TreeLine> tree;
    const QStringList lines = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                                  .split(QLatin1Char('\n'));
    for (const QString &text : lines) {
        const auto match = line.match(text);
        if (!match.hasMatch())
            continue;
        tree.push_back({match.captured(2).toULong(nullptr, 16), int(match.captured(1).size()), text,
                        QRect(match.captured(5).toInt(), match.captured(6).toInt(),
                              match.captured(3).toInt(), match.captured(4).toInt())});
    }
    return tree;
}

} // namespace

std::vector<TrayIconWindow> trayIconWindows()
{
    // Each docked icon is a client window inside a socket window, inside
    // the tray host's panel.
    const std::vector<TreeLine> tree = windowTree();
    std::vector<TrayIconWindow> icons;
    for (size_t i = 0; i < tree.size(); ++i) {
        if (!tree[i].text.contains(QStringLiteral("(\"panel\" \"trayer\")")))
            continue;
        const int panelDepth = tree[i].depth;
        int socketDepth = -1;
        // Deeper lines that follow the panel are its subtree; the first line that is not deeper
        // ends it. The first one inside sets the depth of the sockets: with the panel at 5, a
        // socket at 8 and its client at 11, each later line at 8 is a socket too.
        for (size_t j = i + 1; j < tree.size() && tree[j].depth > panelDepth; ++j) {
            if (socketDepth < 0)
                socketDepth = tree[j].depth;
            // A socket counts only when the next line is deeper, that is, when a client sits in
            // it, and when it is wider than one pixel. The centre is the socket's, the window id
            // the client's.
            if (tree[j].depth == socketDepth && j + 1 < tree.size() &&
                tree[j + 1].depth > socketDepth && tree[j].absolute.width() > 1)
                icons.push_back({tree[j].absolute.center(), tree[j + 1].window});
        }
    }
    // Descending x gives the right-to-left order that callers index by.
    std::sort(icons.begin(), icons.end(), [](const TrayIconWindow &a, const TrayIconWindow &b) {
        return a.centre.x() > b.centre.x();
    });
    return icons;
}

std::vector<QPoint> trayIcons()
{
    std::vector<QPoint> centres;
    for (const TrayIconWindow &icon : trayIconWindows())
        centres.push_back(icon.centre);
    return centres;
}

bool waitForTrayIcons(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (int(trayIcons().size()) == count)
            return true;
        // Runs the event loop while waiting, so icons that belong to this process can dock
        // meanwhile.
        QTest::qWait(50);
    }
    // Looks once more after the deadline, since an icon may have come during the last pause; a
    // timeout of 0 thus still gets one look.
    return int(trayIcons().size()) == count;
}

Leds leds()
{
    const QString text = run(QStringLiteral("xset"), {QStringLiteral("q")});
    // Finds "Caps Lock:   on" anywhere in the text. A lock that is not listed, or a failed xset,
    // reads as off.
    auto on = [&](const char *name) {
        const QRegularExpression state(QStringLiteral("%1:\\s+(on|off)").arg(QLatin1String(name)));
        return state.match(text).captured(1) == QLatin1String("on");
    };
    return {on("Caps Lock"), on("Num Lock"), on("Scroll Lock")};
}

void resetLocks()
{
    // A key press toggles its lock, so it is sent only for a lock that is on; pressed blindly it
    // would turn an unlocked one on.
    const Leds now = leds();
    if (now.caps)
        xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")});
    if (now.num)
        xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    // Switches the indicator itself instead of pressing a key. Turning it off twice does no harm,
    // so its state is not asked first.
    run(QStringLiteral("xset"), {QStringLiteral("-led"), QStringLiteral("named"), QStringLiteral("Scroll Lock")});
}

ShapeWatch::ShapeWatch(unsigned long window) : m_display(XOpenDisplay(nullptr))
{
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return;
    XShapeSelectInput(display, window, ShapeNotifyMask);
    // Waits until the server has taken the selection. Left in the output buffer, it could arrive
    // after the first shape change the test wants to hear of.
    XSync(display, False);
}

ShapeWatch::~ShapeWatch()
{
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

// Appends what has arrived since the last call to the same vector, so the returned reference shows
// the whole history and its contents grow with later calls. Without a display it stays empty.
const std::vector<QRect> &ShapeWatch::shapes()
{
    auto *display = static_cast<Display *>(m_display);
    // The server hands out extension event numbers at run time, so ShapeNotify can only be
    // recognised relative to this base.
    int eventBase = 0;
    int errorBase = 0;
    if (!display || !XShapeQueryExtension(display, &eventBase, &errorBase))
        return m_shapes;
    // A round trip brings in the events the server has already sent, so that the loop below finds
    // them without blocking.
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        const auto &shape = reinterpret_cast<const XShapeEvent &>(event);
        // Clip and input shapes raise the same event and are left out here.
        if (event.type == eventBase + ShapeNotify && shape.kind == ShapeBounding)
            m_shapes.emplace_back(shape.x, shape.y, int(shape.width), int(shape.height));
    }
    return m_shapes;
}

namespace {

// Windows may go while they are asked about.
int ignoreErrors(Display *, XErrorEvent *)
{
    // Xlib ignores the value; what counts is returning at all, as its default handler ends the
    // process.
    return 0;
}

std::vector<Window> childWindows(Display *display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // A window that has gone by now counts as one without children.
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return {};
    // Copied so that Xlib's own list can be freed here and callers have nothing to release.
    std::vector<Window> found(children, children + count);
    XFree(children);
    return found;
}

// Reads at most the first 64 values of a property of 32-bit items; an unset property or one of
// another format gives an empty vector. Xlib delivers such items as C longs, eight bytes each on
// 64-bit Linux, so the cast must be to long and not to a 32-bit type.
std::vector<long> cardinals(Display *display, Window window, const char *name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        format == 32)
        values.assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + count);
    XFree(data);
    return values;
}

} // namespace

std::vector<Panel> panels()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    // The handler is shared by the whole process, so the old one goes back before returning. The
    // requests in between wait for their replies, so their errors arrive while this one is still
    // in place.
    const auto previous = XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    std::vector<Window> candidates;
    for (long client : cardinals(display, root, "_NET_CLIENT_LIST"))
        candidates.push_back(Window(client));
    // Adds the root's children and grandchildren, which finds panels missing from the client list,
    // and those one level down inside a frame.
    for (Window topLevel : childWindows(display, root)) {
        candidates.push_back(topLevel);
        const std::vector<Window> inside = childWindows(display, topLevel);
        candidates.insert(candidates.end(), inside.begin(), inside.end());
    }
    // A window can be found by more than one route. unique() drops only neighbours, hence the
    // sort; otherwise a panel would be reported twice.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const int rootWidth = DisplayWidth(display, DefaultScreen(display));
    std::vector<Panel> found;
    for (Window window : candidates) {
        std::vector<long> strut = cardinals(display, window, "_NET_WM_STRUT_PARTIAL");
        // The partial form has twelve values: index 2 is the height reserved at the top, 8 and 9
        // are the first and last column of that band. The older form has only the first four, so
        // the rest is filled with zeros and the band set to the full width of the root.
        if (strut.size() < 12) {
            strut = cardinals(display, window, "_NET_WM_STRUT");
            if (strut.size() < 4)
                continue;
            strut.resize(12);
            strut[8] = 0;
            strut[9] = rootWidth - 1;
        }
        XWindowAttributes attributes;
        Window child = 0;
        int x = 0;
        int y = 0;
        // Skips windows that are not on screen or have just gone. The position is translated
        // because a framed window's own x and y are relative to its frame.
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
            !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
            continue;
        // Both corners are inclusive, hence the minus 1: a strut of 30 over columns 0 to 1919
        // gives a band 1920 wide and 30 high, rows 0 to 29.
        const QRect top = strut[2] > 0 ? QRect(QPoint(int(strut[8]), 0), QPoint(int(strut[9]), int(strut[2]) - 1))
                                       : QRect();
        found.push_back({QRect(x, y, attributes.width, attributes.height), top});
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}

TopPanel::TopPanel(QRect place) : m_display(XOpenDisplay(nullptr))
{
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return;
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x404850;
    m_window = XCreateWindow(display, root, place.x(), place.y(), unsigned(place.width()),
                             unsigned(place.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel, &attributes);
    XStoreName(display, m_window, "kelvo-late-panel");
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&dock), 1);
    // QRect::bottom() is the last row inside, so a panel at y 0 with height 30 has bottom 29 and
    // reserves 30.
    const long bottom = place.bottom() + 1;
    // Index 2 is the top strut, 8 and 9 its first and last column, both inclusive as left() and
    // right() are. The elements are longs because Xlib expects them for format 32.
    const long partial[12] = {0, 0, bottom, 0, 0, 0, 0, 0, place.left(), place.right(), 0, 0};
    XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char *>(partial), 12);
    // The first four values have the same meaning in both properties, so the array serves twice.
    XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(partial), 4);
    XMapWindow(display, m_window);
    // Sends the requests out and waits for the server, so the panel is mapped, or its mapping
    // handed to the window manager, when the constructor returns.
    XSync(display, False);
}

TopPanel::~TopPanel()
{
    // The server destroys a client's windows when its connection closes, so the window needs no
    // call of its own.
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

void lockByXkb(const QString &keysym, bool on)
{
    Display *display = XOpenDisplay(nullptr);
    // On failure this records the error and leaves only this function; the caller goes on.
    QVERIFY(display);
    const KeySym symbol = XStringToKeysym(keysym.toLatin1().constData());
    // The mask comes from the current keymap, so it follows whichever modifier the key is bound to
    // there. Zero means the key has none.
    const unsigned int modifiers = XkbKeysymToModifiers(display, symbol);
    bool sent = false;
    if (modifiers != 0) {
        // The mask names the bits to change and the last argument their new values, so other locks
        // keep their state.
        sent = XkbLockModifiers(display, XkbUseCoreKbd, modifiers, on ? modifiers : 0);
    } else {
        // "Scroll_Lock" names the indicator "Scroll Lock".
        const QByteArray name =
            QString(keysym).replace(QLatin1Char('_'), QLatin1Char(' ')).toLatin1();
        sent = XkbSetNamedIndicator(display, XInternAtom(display, name.constData(), False), True,
                                    on, False, nullptr);
    }
    // The server has handled the request before this returns, so a caller can ask for the state
    // next.
    XSync(display, False);
    XCloseDisplay(display);
    // Checked after closing the display, because a failing QVERIFY2 returns at once and would
    // leave it open.
    QVERIFY2(sent, qPrintable(keysym));
}

namespace {

QStringList items(const QString &xpropLine)
{
    // "NAME(ATOM) = A, B" or "NAME(WINDOW): window id # 0x1, 0x2"
    static const QRegularExpression start(QStringLiteral(R"(^\S+\(\w+\)(:| =))"));
    // The type in parentheses is what marks a set property. xprop prints an unset one without it,
    // which gives an empty list.
    const auto match = start.match(xpropLine);
    if (!match.hasMatch())
        return {};
    // The second form above becomes "0x1" and "0x2". The split is at every comma, so a string
    // value that contains one comes apart too.
    QStringList items = xpropLine.mid(match.capturedEnd()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &item : items) {
        item = item.trimmed();
        item.remove(QStringLiteral("window id # "));
    }
    return items;
}

} // namespace

QStringList property(unsigned long window, const QString &name)
{
    return items(run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), name}));
}

std::vector<unsigned long> clientList()
{
    std::vector<unsigned long> windows;
    const QStringList ids = items(run(QStringLiteral("xprop"),
                                      {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")}));
    // Base 16 accepts the "0x" prefix that xprop prints.
    for (const QString &id : ids)
        windows.push_back(id.toULong(nullptr, 16));
    return windows;
}

bool overrideRedirect(unsigned long window)
{
    const QString text = run(QStringLiteral("xwininfo"), {QStringLiteral("-all"), QStringLiteral("-id"),
                                                          QString::number(window)});
    return text.contains(QStringLiteral("Override Redirect State: yes"));
}

std::vector<unsigned long> stackingOrder()
{
    return childrenOf(0);
}

std::vector<unsigned long> childrenOf(unsigned long window)
{
    // "     0x800006 \"Kelvo LED\": (...)  189x34+417+367  +417+367"
    static const QRegularExpression child(QStringLiteral(R"(^\s+(0x[0-9a-f]+) )"));
    std::vector<unsigned long> windows;
    // No window has the id 0, so it can stand for the root here, as stackingOrder() uses it.
    const QStringList which = window ? QStringList{QStringLiteral("-id"), QString::number(window)}
                                     : QStringList{QStringLiteral("-root")};
    const QStringList lines = run(QStringLiteral("xwininfo"), which + QStringList{QStringLiteral("-children")})
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Only child lines start with blanks followed directly by an id; the heading lines have
        // words before theirs.
        const auto match = child.match(line);
        if (match.hasMatch())
            windows.push_back(match.captured(1).toULong(nullptr, 16));
    }
    return windows;
}

unsigned long topLevelOf(unsigned long window)
{
    static const QRegularExpression root(QStringLiteral(R"(Root window id: (0x[0-9a-f]+))"));
    static const QRegularExpression parent(QStringLiteral(R"(Parent window id: (0x[0-9a-f]+))"));
    // Climbs one parent a round, with one xwininfo each. A client 0x3 in a frame 0x2 under the
    // root 0x1 first moves up to 0x2, whose parent is the root, so 0x2 is returned. The root
    // itself has parent 0x0, which ends the loop with 0, as does a chain longer than 16 steps.
    for (int depth = 0; depth < 16 && window; ++depth) {
        const QString text = run(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"),
                                                              QString::number(window)});
        const unsigned long up = parent.match(text).captured(1).toULong(nullptr, 16);
        if (up == root.match(text).captured(1).toULong(nullptr, 16))
            return window;
        window = up;
    }
    return 0;
}

bool viewable(unsigned long window)
{
    const QString text = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    // A mapped window under an unmapped ancestor is printed as IsUnviewable, which does not
    // contain this text.
    return text.contains(QStringLiteral("Map State: IsViewable"));
}

unsigned long focusWindow()
{
    // xdotool prints the id in decimal, unlike the hexadecimal of xprop and xwininfo. A failure
    // gives 0.
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toULong();
}

void syncToolkit()
{
    // The interface is null when the toolkit does not run on X11, and then nothing is done. False
    // keeps the events already queued for the toolkit.
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        XSync(x11->display(), False);
}

bool keyboardGrabbed()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // A grab of our own fails while another client holds one.
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    // The probe succeeded, so this client now holds the keyboard itself and has to give it back.
    if (status == GrabSuccess)
        XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    // Other refusals, such as a keyboard frozen by another client's grab, do not count as grabbed.
    return status == AlreadyGrabbed;
}

QRect geometry(unsigned long window)
{
    const QString text = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    auto field = [&](const char *name) { return numberField(text, name); };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height")};
}

std::optional<QRect> shapeExtents(unsigned long window)
{
    const QString text = run(QStringLiteral("xwininfo"), {QStringLiteral("-shape"), QStringLiteral("-id"),
                                                          QString::number(window)});
    // "  Window shape extents:  40x40+20+20", from the window's origin
    // inside its border; the absolute corner is outside the border.
    static const QRegularExpression extents(
        QStringLiteral(R"(Window shape extents:\s+(\d+)x(\d+)\+?(-?\d+)\+?(-?\d+))"));
    const auto match = extents.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // xwininfo prints the size before the position, QRect takes them the other way round:
    // "40x40+20+20" is (20, 20) with size 40x40.
    const QRect shape(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
                      match.captured(2).toInt());
    // Every empty shape becomes the same rectangle, so two of them compare equal wherever they
    // were placed.
    if (shape.isEmpty())
        return QRect();
    auto field = [&](const char *name) { return numberField(text, name); };
    const int border = field("Border width");
    // With the outer corner at (100, 50) and a border of 2, a shape at +20+20 starts at (122, 72).
    return shape.translated(field("Absolute upper-left X") + border, field("Absolute upper-left Y") + border);
}

bool waitForFrameShape(unsigned long window, int timeoutMs)
{
    // A window manager copies a client's shape to its frame when it hears of
    // the change; until then clicks on the cut-away parts land on the frame.
    const unsigned long frame = topLevelOf(window);
    QDeadlineTimer deadline(timeoutMs);
    // Looks at least once, even with a timeout of 0. The frame was looked up once before the loop,
    // so a window reparented during the wait is still compared with its old top level.
    do {
        // Both extents are in root coordinates, so they can be compared although the windows have
        // different origins. Two unshaped windows match too, as both give nullopt.
        if (frame == window || shapeExtents(frame) == shapeExtents(window))
            return true;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}

void xdotool(const QStringList &arguments)
{
    // A failure leaves only run()'s warning; the caller sees it when the expected effect does not
    // come.
    run(QStringLiteral("xdotool"), arguments);
}

namespace {

int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

// The pixmap a compositor draws the window from (named through Composite),
// or None for a window not redirected to one.
Pixmap compositedPixmap(Display *display, Window window)
{
    // Naming the pixmap of a window that is not redirected raises an X error, which would end the
    // process under the default handler.
    XErrorHandler previous = XSetErrorHandler(ignoreError);
    // The id is made on the client side and returned at once, so a nonzero value does not yet mean
    // success; the geometry request below finds out.
    Pixmap pixmap = XCompositeNameWindowPixmap(display, window);
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    Window root = 0;
    int x = 0;
    int y = 0;
    // A pixmap that failed to be named has no geometry.
    if (!XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth))
        pixmap = 0;
    // Takes in any error still on its way before the old handler is back.
    XSync(display, False);
    XSetErrorHandler(previous);
    return pixmap;
}

} // namespace

QImage windowPixels(unsigned long window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    QImage pixels;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes)) {
        const Pixmap pixmap = compositedPixmap(display, window);
        // The named pixmap holds the window's content even where other windows cover it, which the
        // window itself does not promise.
        XImage *image = XGetImage(display, pixmap ? pixmap : window, 0, 0,
                                  static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        // Only four-byte pixels are converted, which depth 24 commonly uses too; for other layouts
        // the result stays null.
        if (image && image->bits_per_pixel == 32) {
            pixels = QImage(attributes.width, attributes.height, QImage::Format_ARGB32_Premultiplied);
            // Below depth 32 the top byte carries no alpha and is forced to opaque: 0x00102030
            // becomes 0xff102030. Pixels of depth 32 are stored as they come.
            const bool alpha = attributes.depth == 32;
            for (int y = 0; y < attributes.height; ++y) {
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    pixels.setPixel(x, y, static_cast<QRgb>(alpha ? pixel : pixel | 0xff000000ul));
                }
            }
        }
        if (image)
            XDestroyImage(image);
        // Gives up only this client's name for the pixmap; the window keeps its content.
        if (pixmap)
            XFreePixmap(display, pixmap);
    }
    XCloseDisplay(display);
    return pixels;
}

void stopHarnessTrayHost()
{
    // Waits for kill to end, not for the tray host, which may still be shutting down when this
    // returns.
    run(QStringLiteral("kill"), {qEnvironmentVariable("KELVO_TRAYER_PID")});
}

bool startTrayHost(QProcess &process)
{
    process.start(QStringLiteral("trayer"),
                  {QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--edge"),
                   QStringLiteral("bottom"), QStringLiteral("--align"), QStringLiteral("right"),
                   QStringLiteral("--widthtype"), QStringLiteral("request")});
    // True means only that the process runs. Icons dock later, so a test still has to wait for
    // them, for example with waitForTrayIcons().
    return process.waitForStarted();
}

} // namespace XSession
