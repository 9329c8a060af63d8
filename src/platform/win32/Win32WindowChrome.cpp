#include "platform/win32/Win32WindowChrome.h"

#include "platform/win32/LayeredKeeper.h"

#include <QWindow>

#include <windows.h>

void Win32WindowChrome::hideFromTaskbar(QWindow &window)
{
    // A tool window gets no taskbar button and no Alt+Tab entry, whatever
    // flags the toolkit was given.
    const HWND hwnd = reinterpret_cast<HWND>(window.winId());
    const LONG exStyle = ::GetWindowLongW(hwnd, GWL_EXSTYLE);
    ::SetWindowLongW(hwnd, GWL_EXSTYLE, (exStyle | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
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
