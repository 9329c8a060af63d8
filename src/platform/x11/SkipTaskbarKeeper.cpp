/*
 * Adds the skip-taskbar and skip-pager states to a window's _NET_WM_STATE by one of two routes.
 * For an unmapped window the property itself is rewritten with the missing atoms added; for a
 * shown one a client message asks the window manager to add them. The event filter takes the first
 * route at each show event and each new native window, while apply() chooses by visibility.
 */
#include "platform/x11/SkipTaskbarKeeper.h"

#include "platform/x11/X11Native.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

struct XFreeDeleter {
    void operator()(unsigned char *data) const { XFree(data); }
};

std::vector<Atom> currentStates(Display *display, Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *raw = nullptr;
    // Offset and length count 32-bit units, so at most 1024 atoms are read. A missing property
    // also succeeds, but with type None, and ends in the empty list below.
    const int status = XGetWindowProperty(display, window, property, 0, 1024, False, XA_ATOM,
                                          &type, &format, &count, &remaining, &raw);
    const std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
    if (status != Success || type != XA_ATOM || format != 32 || !data)
        return {};
    // Xlib hands out format 32 data as an array of long, 8 bytes each on 64-bit Linux, which
    // matches Atom; reading it as 32-bit integers would go wrong there.
    const auto *atoms = reinterpret_cast<const Atom *>(data.get());
    return {atoms, atoms + count};
}

// A mapped window asks the window manager; EWMH forbids touching the
// property of a managed window directly.
void requestStates(Display *display, Window window, Atom property, Atom first, Atom second)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = property;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // _NET_WM_STATE_ADD
    event.xclient.data.l[1] = static_cast<long>(first);
    event.xclient.data.l[2] = static_cast<long>(second);
    event.xclient.data.l[3] = 1; // from an application
    // Sent to the root window with these masks, because that is where the window manager listens.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace

SkipTaskbarKeeper::SkipTaskbarKeeper(QWindow &window) : QObject(&window), window_(window)
{
    window.installEventFilter(this);
}

void SkipTaskbarKeeper::apply()
{
    write(window_.isVisible() ? Target::WindowManager : Target::Property);
}

void SkipTaskbarKeeper::write(Target target)
{
    Display *display = x11Display();
    const auto window = static_cast<Window>(window_.winId());
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom skipTaskbar = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    const Atom skipPager = XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False);

    if (target == Target::WindowManager) {
        requestStates(display, window, property, skipTaskbar, skipPager);
    } else {
        // The property is replaced whole, so the states already there are read first and kept, and
        // neither atom is entered twice.
        std::vector<Atom> states = currentStates(display, window, property);
        for (Atom state : {skipTaskbar, skipPager}) {
            if (std::find(states.begin(), states.end(), state) == states.end())
                states.push_back(state);
        }
        XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(states.data()),
                        static_cast<int>(states.size()));
    }
    XFlush(display);
}

bool SkipTaskbarKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Both come while the window is not mapped (the show event before Qt
    // maps it), though isVisible() is already true at the show event.
    const bool created = event->type() == QEvent::PlatformSurface &&
                         static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                             QPlatformSurfaceEvent::SurfaceCreated;
    // The target is named here, since apply() would go by isVisible() and message the window
    // manager about a window not yet mapped.
    if (watched == &window_ && (event->type() == QEvent::Show || created))
        write(Target::Property);
    return false;
}
