// Prints what one monitor tick (three keyState calls: Scroll, Num, Caps)
// costs when no key changes: round trips the backend waited for, requests
// the connection carried, and time. Once with the event loop running between
// ticks, as in the program, and once without, where the backend cannot rely
// on events and has to ask the server.
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Native.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <xcb/xcb.h>

namespace {

constexpr LockKey tickOrder[] = {LockKey::Scroll, LockKey::Num, LockKey::Caps};

// The sequence number of a request of our own: the difference between two
// of them, less one, is what the connection carried in between.
unsigned requestNumber()
{
    return xcb_no_operation(x11Connection()).sequence;
}

struct Figures {
    std::uint64_t roundTrips = 0;
    unsigned requests = 0;
    std::vector<qint64> nanoseconds;
};

void tick(X11Keyboard &keyboard, Figures &figures)
{
    QElapsedTimer clock;
    clock.start();
    for (LockKey key : tickOrder)
        keyboard.keyState(key);
    figures.nanoseconds.push_back(clock.nsecsElapsed());
}

void print(const char *label, const Figures &figures)
{
    std::vector<qint64> times = figures.nanoseconds;
    std::sort(times.begin(), times.end());
    const double ticks = double(times.size());
    std::printf("%s (%zu ticks): %.2f round trips per tick, %.2f requests per tick, "
                "%.1f us per tick (median; 90th percentile %.1f us)\n",
                label, times.size(), double(figures.roundTrips) / ticks,
                double(figures.requests) / ticks, double(times[times.size() / 2]) / 1000.0,
                double(times[times.size() * 9 / 10]) / 1000.0);
}

Figures withEventLoop(X11Keyboard &keyboard, int ticks, int intervalMs)
{
    Figures figures;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        tick(keyboard, figures);
        if (int(figures.nanoseconds.size()) == ticks)
            QCoreApplication::quit();
    });
    const std::uint64_t roundTrips = keyboard.roundTrips();
    const unsigned first = requestNumber();
    timer.start(intervalMs);
    QCoreApplication::exec();
    figures.requests = requestNumber() - first - 1;
    figures.roundTrips = keyboard.roundTrips() - roundTrips;
    return figures;
}

Figures withoutEventLoop(X11Keyboard &keyboard, int ticks, int intervalMs)
{
    Figures figures;
    const std::uint64_t roundTrips = keyboard.roundTrips();
    const unsigned first = requestNumber();
    for (int i = 0; i < ticks; ++i) {
        QThread::msleep(intervalMs);
        tick(keyboard, figures);
    }
    figures.requests = requestNumber() - first - 1;
    figures.roundTrips = keyboard.roundTrips() - roundTrips;
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    X11Keyboard keyboard;
    // Let the start-up queries and the first events settle.
    QTimer::singleShot(200, &app, &QCoreApplication::quit);
    QCoreApplication::exec();

    print("event loop running, 300 ms ticks", withEventLoop(keyboard, 20, 300));
    print("event loop running, 10 ms ticks", withEventLoop(keyboard, 500, 10));
    print("no event loop, 300 ms ticks", withoutEventLoop(keyboard, 20, 300));
    return 0;
}
