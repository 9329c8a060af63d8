#include "platform/win32/Win32Screen.h"

#include "platform/ScreenSignals.h"

#include <QGuiApplication>
#include <QScreen>

#include <windows.h>

namespace {

// The system works in device pixels; windows are placed in the toolkit's.
QRect toToolkitPixels(const RECT &r)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // RECT's right and bottom lie just outside, QRect's corners inside: 0 to 1920 becomes 0 to
    // 1919, still 1920 wide.
    const QRect device(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    // At ratio 1.5, 1920x1080 becomes 1280x720.
    return QRect((QPointF(device.topLeft()) / ratio).toPoint(), (QSizeF(device.size()) / ratio).toSize());
}

MONITORINFO primaryMonitor()
{
    MONITORINFO info {};
    // GetMonitorInfoW fails unless the size is set.
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info;
}

} // namespace

QRect Win32Screen::primaryScreenGeometry()
{
    return toToolkitPixels(primaryMonitor().rcMonitor);
}

QRect Win32Screen::primaryWorkArea()
{
    return toToolkitPixels(primaryMonitor().rcWork);
}

// The toolkit follows WM_DISPLAYCHANGE and the work area's WM_SETTINGCHANGE
// (SPI_SETWORKAREA) itself, and reports both as screen changes.
void Win32Screen::watchChanges(std::function<void()> onChange)
{
    onToolkitScreenChanges(std::move(onChange));
}
