/* Waits until an X selection has an owner: how the display harness knows that
 * a window manager (WM_S0) or a tray host (_NET_SYSTEM_TRAY_S0) is ready. */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: xwait SELECTION [TIMEOUT_MS]\n");
        return 2;
    }
    long timeoutMs = argc > 2 ? strtol(argv[2], NULL, 10) : 10000;
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xwait: cannot open display\n");
        return 2;
    }
    Atom selection = XInternAtom(dpy, argv[1], False);
    const struct timespec step = {0, 10 * 1000 * 1000};
    for (long waited = 0; waited <= timeoutMs; waited += 10) {
        if (XGetSelectionOwner(dpy, selection) != None) {
            XCloseDisplay(dpy);
            return 0;
        }
        nanosleep(&step, NULL);
    }
    fprintf(stderr, "xwait: no owner of %s after %ld ms\n", argv[1], timeoutMs);
    XCloseDisplay(dpy);
    return 1;
}
