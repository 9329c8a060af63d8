#include "platform/win32/Win32WindowChrome.h"

#include "platform/win32/LayeredKeeper.h"

#include <QWindow>

#include <windows.h>

QList<Qt::WidgetAttribute> Win32WindowChrome::floatingWidgetAttributes() const
{
    // A translucent window would be a per-pixel-alpha layered window, which
    // cannot take the colour key.
    return {};
}

void Win32WindowChrome::floatOverDesktop(QWindow &window)
{
    // Frameless, topmost, never activated; a tool window gets no taskbar
    // button, no Alt+Tab entry and no drop shadow. The toolkit keeps these
    // through later changes when they are its own flags.
    window.setFlags(window.flags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                    Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    const HWND hwnd = reinterpret_cast<HWND>(window.winId());
    const LONG exStyle = ::GetWindowLongW(hwnd, GWL_EXSTYLE);
    ::SetWindowLongW(hwnd, GWL_EXSTYLE,
                     (exStyle | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE) &
                         ~WS_EX_APPWINDOW);
    ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32WindowChrome::applyColourKey(QWindow &window, const QImage &, QRgb key)
{
    // The system reads the key from the window's own pixels at every paint:
    // the picture is not needed.
    window.winId();
    auto *keeper = window.findChild<LayeredKeeper *>(QString(), Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new LayeredKeeper(window);
    keeper->setKey(key);
}
