#pragma once

// What a test sees of the X session from outside the program under test:
// the tools a person would use (xwininfo, xprop, xset, xdotool).

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QProcess;

namespace XSession {

// Runs a tool to its end and gives its standard output; `ok` tells whether
// it ran and exited with status 0 (a warning says why not).
QString run(const QString &program, const QStringList &arguments, bool *ok = nullptr);

// The icons docked in the tray host, as the centres of their windows in
// screen coordinates, right to left as the tray shows them.
std::vector<QPoint> trayIcons();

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

// The _NET_WM_STATE atoms of a window.
QStringList netWmState(unsigned long window);

// A window's geometry as the X server has it, in root coordinates.
QRect geometry(unsigned long window);

void xdotool(const QStringList &arguments);

// Stops the harness's tray host, as a crash or a restart of the panel would.
void stopHarnessTrayHost();

// Starts a tray host like the harness's own, owned by `process`.
bool startTrayHost(QProcess &process);

} // namespace XSession
