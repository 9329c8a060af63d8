// A StatusNotifierItem panel without pictures, for benchmarks: a watcher and
// a host on the bus that DBUS_SESSION_BUS_ADDRESS names. It prints
// "items N" each time the number of registered items changes, and runs
// until it is killed.
#include "SniHost.h"
#include "SniWatcher.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    SniWatcher watcher(address);
    if (!watcher.start())
        return 1;
    SniHost host(address);
    if (!host.registerWithWatcher())
        return 1;
    const auto tell = [&watcher] {
        std::printf("items %d\n", int(watcher.registeredItems().size()));
        std::fflush(stdout);
    };
    QObject::connect(&watcher, &SniWatcher::StatusNotifierItemRegistered, tell);
    QObject::connect(&watcher, &SniWatcher::StatusNotifierItemUnregistered, tell);
    tell();
    return QCoreApplication::exec();
}
