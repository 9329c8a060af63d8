/* Starts a program and times, from the X server's side, when its window of the
 * given size is mapped and when its first frame is drawn into it (the first
 * damage after the map); with --strip also when the window first takes
 * another size and is drawn again.
 *
 *   xstartwatch [--size WxH] [--strip] [--timeout MS] -- PROGRAM [ARGS...]
 *
 * The program becomes this process (its PID is the one the shell started);
 * a forked child listens and prints one line, in milliseconds since launch:
 *   map=12.34 drawn=15.67 [strip=2034.56]
 * or "timeout" when the window did not appear in time. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Waits for the next event, at most until `deadline`; 0 when time ran out. */
static int nextEvent(Display *dpy, XEvent *event, double deadline)
{
    while (!XPending(dpy)) {
        const double left = deadline - nowMs();
        if (left <= 0)
            return 0;
        struct pollfd connection = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&connection, 1, (int)left + 1);
    }
    XNextEvent(dpy, event);
    return 1;
}

struct Watch {
    int width, height, strip;
    Window window; /* the watched window, once it has the size */
    Damage damage;
    double map, drawn, reshaped, strip_drawn;
};

static void follow(Display *dpy, struct Watch *w, Window window)
{
    XSelectInput(dpy, window, StructureNotifyMask);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes))
        return;
    if (w->window || attributes.width != w->width || attributes.height != w->height)
        return;
    w->window = window;
    w->damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
    if (attributes.map_state == IsViewable)
        w->map = nowMs(); /* mapped before we looked: late by the round trip */
}

static int done(const struct Watch *w)
{
    return w->drawn > 0 && (!w->strip || w->strip_drawn > 0);
}

static void handle(Display *dpy, struct Watch *w, const XEvent *event, int damageBase)
{
    const double t = nowMs();
    if (event->type == CreateNotify) {
        follow(dpy, w, event->xcreatewindow.window);
    } else if (event->type == MapNotify && event->xmap.window == w->window && w->map == 0) {
        w->map = t;
    } else if (event->type == ConfigureNotify && event->xconfigure.window == w->window) {
        if (w->drawn > 0 && w->reshaped == 0 &&
            (event->xconfigure.width != w->width || event->xconfigure.height != w->height))
            w->reshaped = t;
    } else if (event->type == damageBase + XDamageNotify) {
        const XDamageNotifyEvent *damage = (const XDamageNotifyEvent *)event;
        if (damage->drawable != w->window)
            return;
        XDamageSubtract(dpy, w->damage, None, None);
        if (w->map > 0 && w->drawn == 0)
            w->drawn = t;
        else if (w->reshaped > 0 && w->strip_drawn == 0)
            w->strip_drawn = t;
    }
}

int main(int argc, char **argv)
{
    struct Watch w = {189, 34, 0, 0, 0, 0, 0, 0, 0};
    long timeout = 10000;
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            sscanf(argv[++i], "%dx%d", &w.width, &w.height);
        else if (strcmp(argv[i], "--strip") == 0)
            w.strip = 1;
        else if (strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
            timeout = strtol(argv[++i], NULL, 10);
    }
    if (i + 1 >= argc) {
        fprintf(stderr, "usage: xstartwatch [--size WxH] [--strip] [--timeout MS] -- PROGRAM...\n");
        return 2;
    }
    char **program = argv + i + 1;

    Display *dpy = XOpenDisplay(NULL);
    int damageBase, damageError;
    if (!dpy || !XDamageQueryExtension(dpy, &damageBase, &damageError)) {
        fprintf(stderr, "xstartwatch: no display with the DAMAGE extension\n");
        return 2;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double launch = nowMs();
    const pid_t listener = fork();
    if (listener < 0) {
        perror("xstartwatch: fork");
        return 2;
    }
    if (listener > 0) {
        close(ConnectionNumber(dpy));
        execvp(program[0], program);
        perror("xstartwatch: exec");
        return 127;
    }

    const double deadline = launch + timeout;
    XEvent event;
    while (!done(&w) && nextEvent(dpy, &event, deadline))
        handle(dpy, &w, &event, damageBase);
    if (!done(&w)) {
        printf("timeout\n");
        return 1;
    }
    printf("map=%.2f drawn=%.2f", w.map - launch, w.drawn - launch);
    if (w.strip)
        printf(" strip=%.2f", w.strip_drawn - launch);
    printf("\n");
    return 0;
}
