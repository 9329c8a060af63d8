/* Presses a lock key as a user would (XTEST) and times, from the X server's
 * side, how long a running program takes to repaint its strip and the key's
 * tray icon (the first DAMAGE on each window after the key event), and counts
 * the requests and bytes the program sends meanwhile (RECORD).
 *
 *   xkeypress PID KEYSYM CYCLES        e.g. xkeypress 1234 Caps_Lock 100
 *
 * PID is the program's; its strip is its mapped override-redirect top-level
 * window, its tray icon the window whose class instance ends in the key's
 * name ("-caps-lock"). The key's lock must be off. Each cycle, at random
 * moments:
 *   press    (the lock goes on: measured)
 *   release  (nothing changes)
 *   press    (held down: it counts as on, so nothing changes)
 *   release  (the lock goes off: measured)
 * Prints one line per measured event kind and one for the others:
 *   press strip=MEDIAN/WORST icon=MEDIAN/WORST missed=N requests=R bytes=B
 * in milliseconds from the key event's processing, and requests and bytes per
 * event (mean). With CYCLES 0 it only looks for the windows: status 3 when
 * they are not there (yet). */
#define _DEFAULT_SOURCE
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/record.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { quietMs = 150, waitMs = 1000, maxCycles = 1000 };

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static Display *dpy;
static Display *recordDpy;
static int damageBase;
static Window strip, icon;
static Damage stripDamage, iconDamage;
static double stripAt, iconAt;
static long requests, bytes;

static long windowPid(Window window)
{
    static Atom pidAtom;
    if (!pidAtom)
        pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    long pid = -1;
    if (XGetWindowProperty(dpy, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success && data && count == 1 && format == 32)
        pid = *(long *)data;
    if (data)
        XFree(data);
    return pid;
}

static int endsWith(const char *text, const char *end)
{
    const size_t a = strlen(text), b = strlen(end);
    return a >= b && strcmp(text + a - b, end) == 0;
}

/* Finds the strip (a top-level window) and the icon anywhere in the tree. */
static void find(Window window, int depth, long pid, const char *iconEnd)
{
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (!XQueryTree(dpy, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        const Window child = children[i];
        if (windowPid(child) == pid) {
            XWindowAttributes attributes;
            XClassHint hint = {NULL, NULL};
            if (depth == 0 && XGetWindowAttributes(dpy, child, &attributes) &&
                attributes.override_redirect && attributes.map_state == IsViewable)
                strip = child;
            if (XGetClassHint(dpy, child, &hint) && hint.res_name &&
                endsWith(hint.res_name, iconEnd))
                icon = child;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        find(child, depth + 1, pid, iconEnd);
    }
    XFree(children);
}

static void recorded(XPointer closure, XRecordInterceptData *data)
{
    (void)closure;
    if (data->category == XRecordFromClient) {
        ++requests;
        bytes += (long)data->data_len * 4;
    }
    XRecordFreeData(data);
}

/* Handles what arrives until `deadline`. */
static void pump(double deadline)
{
    for (;;) {
        XRecordProcessReplies(recordDpy);
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type != damageBase + XDamageNotify)
                continue;
            const XDamageNotifyEvent *damage = (const XDamageNotifyEvent *)&event;
            XDamageSubtract(dpy, damage->damage, None, None);
            const double t = nowMs();
            if (damage->drawable == strip && stripAt == 0)
                stripAt = t;
            if (damage->drawable == icon && iconAt == 0)
                iconAt = t;
        }
        const double left = deadline - nowMs();
        if (left <= 0)
            return;
        struct pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0},
                                {ConnectionNumber(recordDpy), POLLIN, 0}};
        poll(fds, 2, (int)left + 1);
    }
}

struct Kind {
    const char *name;
    int measured;
    double strip[maxCycles], icon[maxCycles];
    int samples, missed, repaints;
    long requests, bytes, events;
};

/* One key event, measured ones at a random moment of the 300 ms a poll
 * would take; measured ones wait for both repaints. */
static void keyEvent(struct Kind *kind, KeyCode keycode, int press)
{
    pump(nowMs() + 50 + (kind->measured ? random() % 300 : 0));
    stripAt = iconAt = 0;
    const long requestsBefore = requests, bytesBefore = bytes;
    XTestFakeKeyEvent(dpy, keycode, press, CurrentTime);
    XSync(dpy, False);
    const double sent = nowMs();
    if (kind->measured) {
        const double deadline = sent + waitMs;
        while ((stripAt == 0 || iconAt == 0) && nowMs() < deadline)
            pump(nowMs() + 5);
    }
    /* What follows the repaint belongs to it; then a quiet spell. */
    pump(nowMs() + (kind->measured ? quietMs : quietMs / 2));
    if (kind->measured) {
        if (stripAt == 0 || iconAt == 0) {
            ++kind->missed;
        } else {
            kind->strip[kind->samples] = stripAt - sent;
            kind->icon[kind->samples] = iconAt - sent;
            ++kind->samples;
        }
    } else if (stripAt != 0 || iconAt != 0) {
        ++kind->repaints;
    }
    kind->requests += requests - requestsBefore;
    kind->bytes += bytes - bytesBefore;
    ++kind->events;
}

static int compare(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static void print(struct Kind *kind)
{
    const double events = kind->events ? kind->events : 1;
    printf("%s", kind->name);
    if (kind->measured) {
        qsort(kind->strip, (size_t)kind->samples, sizeof(double), compare);
        qsort(kind->icon, (size_t)kind->samples, sizeof(double), compare);
        const int n = kind->samples;
        printf(" strip=%.1f/%.1f icon=%.1f/%.1f missed=%d", n ? kind->strip[n / 2] : -1.0,
               n ? kind->strip[n - 1] : -1.0, n ? kind->icon[n / 2] : -1.0,
               n ? kind->icon[n - 1] : -1.0, kind->missed);
    } else {
        printf(" repaints=%d", kind->repaints);
    }
    printf(" requests=%.1f bytes=%.0f\n", kind->requests / events, kind->bytes / events);
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: xkeypress PID KEYSYM CYCLES\n");
        return 2;
    }
    const long pid = strtol(argv[1], NULL, 10);
    const KeySym keysym = XStringToKeysym(argv[2]);
    int cycles = atoi(argv[3]);
    if (cycles > maxCycles)
        cycles = maxCycles;
    char iconEnd[64];
    snprintf(iconEnd, sizeof iconEnd, "-%s", argv[2]);
    for (char *c = iconEnd; *c; ++c)
        *c = *c == '_' ? '-' : (char)(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);

    int damageError, major, minor, opcode, event, error;
    dpy = XOpenDisplay(NULL);
    recordDpy = XOpenDisplay(NULL);
    if (!dpy || !recordDpy || !XDamageQueryExtension(dpy, &damageBase, &damageError) ||
        !XTestQueryExtension(dpy, &event, &error, &major, &minor) ||
        !XRecordQueryVersion(dpy, &major, &minor) ||
        !XkbQueryExtension(dpy, &opcode, &event, &error, &major, &minor)) {
        fprintf(stderr, "xkeypress: no display with DAMAGE, XTEST, RECORD and XKB\n");
        return 2;
    }
    const KeyCode keycode = XKeysymToKeycode(dpy, keysym);
    find(DefaultRootWindow(dpy), 0, pid, iconEnd);
    if (!keycode || !strip || !icon) {
        if (cycles > 0)
            fprintf(stderr, "xkeypress: no key %s, or no strip or %s icon of process %ld\n",
                    argv[2], iconEnd, pid);
        return 3;
    }
    if (cycles == 0)
        return 0;
    stripDamage = XDamageCreate(dpy, strip, XDamageReportNonEmpty);
    iconDamage = XDamageCreate(dpy, icon, XDamageReportNonEmpty);

    /* Every request of the program's connection (the one that owns the strip). */
    XRecordClientSpec client = strip;
    XRecordRange *range = XRecordAllocRange();
    range->core_requests.first = 1;
    range->core_requests.last = 127;
    range->ext_requests.ext_major.first = 128;
    range->ext_requests.ext_major.last = 255;
    range->ext_requests.ext_minor.first = 0;
    range->ext_requests.ext_minor.last = 65535;
    const XRecordContext context = XRecordCreateContext(dpy, 0, &client, 1, &range, 1);
    XSync(dpy, False);
    if (!context || !XRecordEnableContextAsync(recordDpy, context, recorded, NULL)) {
        fprintf(stderr, "xkeypress: RECORD refused\n");
        return 2;
    }
    srandom((unsigned)getpid());
    pump(nowMs() + 500);

    static struct Kind press, release, other;
    press.name = "press";
    press.measured = 1;
    release.name = "release after held";
    release.measured = 1;
    other.name = "no change (release, held press)";
    for (int i = 0; i < cycles; ++i) {
        keyEvent(&press, keycode, True);
        keyEvent(&other, keycode, False);
        keyEvent(&other, keycode, True);
        keyEvent(&release, keycode, False);
    }
    print(&press);
    print(&release);
    print(&other);

    XRecordDisableContext(dpy, context);
    XRecordFreeContext(dpy, context);
    XFree(range);
    XDamageDestroy(dpy, stripDamage);
    XDamageDestroy(dpy, iconDamage);
    XCloseDisplay(dpy);
    return 0;
}
