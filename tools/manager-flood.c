/* Sends COUNT tray-host announcements (MANAGER client messages for
 * _NET_SYSTEM_TRAY_S<screen>, naming the current tray owner) to the root
 * window, as fast as the connection takes them; any X client can.
 *
 *   manager-flood COUNT
 */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    const long count = argc > 1 ? atol(argv[1]) : 10000;
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "manager-flood: cannot open the display\n");
        return 1;
    }
    char selectionName[64];
    snprintf(selectionName, sizeof selectionName, "_NET_SYSTEM_TRAY_S%d", DefaultScreen(display));
    const Atom manager = XInternAtom(display, "MANAGER", False);
    const Atom selection = XInternAtom(display, selectionName, False);
    const Window owner = XGetSelectionOwner(display, selection);
    const Window root = DefaultRootWindow(display);
    for (long i = 0; i < count; ++i) {
        XEvent event = {0};
        event.xclient.type = ClientMessage;
        event.xclient.window = root;
        event.xclient.message_type = manager;
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = (long)selection;
        event.xclient.data.l[2] = (long)owner;
        XSendEvent(display, root, False, StructureNotifyMask, &event);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
