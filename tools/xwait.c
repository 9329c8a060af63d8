/* Waits until an X selection has an owner: how the display harness knows that
 * a window manager (WM_S0) or a tray host (_NET_SYSTEM_TRAY_S0) is ready.
 *
 *   xwait SELECTION [TIMEOUT_MS [NOT_OWNER]]   an owner, other than NOT_OWNER
 *   xwait --gone SELECTION [TIMEOUT_MS]         no owner
 *   xwait --owner SELECTION                     prints the owner, 0 for none
 *
 * The last two let a harness restart a window manager as a session does. */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

int main(int argc, char **argv)
{
    const char *mode = argc > 1 && strncmp(argv[1], "--", 2) == 0 ? argv[1] : "";
    char **args = argv + (*mode ? 2 : 1);
    int count = argc - (*mode ? 2 : 1);
    if (count < 1) {
        fprintf(stderr, "usage: xwait [--gone | --owner] SELECTION [TIMEOUT_MS [NOT_OWNER]]\n");
        return 2;
    }
    long timeoutMs = count > 1 ? strtol(args[1], NULL, 10) : 10000;
    Window notOwner = count > 2 ? strtoul(args[2], NULL, 0) : None;
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xwait: cannot open display\n");
        return 2;
    }
    Atom selection = XInternAtom(dpy, args[0], False);
    if (strcmp(mode, "--owner") == 0) {
        printf("%lu\n", (unsigned long)XGetSelectionOwner(dpy, selection));
        XCloseDisplay(dpy);
        return 0;
    }
    const int gone = strcmp(mode, "--gone") == 0;
    const struct timespec step = {0, 10 * 1000 * 1000};
    for (long waited = 0; waited <= timeoutMs; waited += 10) {
        Window owner = XGetSelectionOwner(dpy, selection);
        if (gone ? owner == None : owner != None && owner != notOwner) {
            XCloseDisplay(dpy);
            return 0;
        }
        nanosleep(&step, NULL);
    }
    fprintf(stderr, "xwait: %s %s after %ld ms\n", gone ? "still an owner of" : "no new owner of", args[0],
            timeoutMs);
    XCloseDisplay(dpy);
    return 1;
}
