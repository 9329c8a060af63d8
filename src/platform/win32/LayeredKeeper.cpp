#include "platform/win32/LayeredKeeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <windows.h>

namespace {

HWND handleOf(const QWindow &window)
{
    return window.handle() ? reinterpret_cast<HWND>(window.winId()) : nullptr;
}

} // namespace

LayeredKeeper::LayeredKeeper(QWindow &window) : QObject(&window), m_window(window)
{
    window.installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

LayeredKeeper::~LayeredKeeper()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

void LayeredKeeper::setKey(QRgb key)
{
    m_key = key;
    apply();
}

void LayeredKeeper::apply()
{
    const HWND hwnd = handleOf(m_window);
    if (!hwnd)
        return;
    const LONG exStyle = ::GetWindowLongW(hwnd, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED))
        ::SetWindowLongW(hwnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    // Pixels of exactly the key are not drawn and not hit: the mouse goes
    // to the window below. The rest is opaque.
    ::SetLayeredWindowAttributes(hwnd, RGB(qRed(m_key), qGreen(m_key), qBlue(m_key)), 255,
                                 LWA_COLORKEY);
}

bool LayeredKeeper::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->hwnd != handleOf(m_window))
        return false;
    if (msg->message == WM_STYLECHANGING && msg->wParam == WPARAM(GWL_EXSTYLE)) {
        // The window may change any other style bit, but stays layered.
        auto *styles = reinterpret_cast<STYLESTRUCT *>(msg->lParam);
        styles->styleNew |= WS_EX_LAYERED;
    } else if (msg->message == WM_STYLECHANGED && msg->wParam == WPARAM(GWL_EXSTYLE)) {
        // Qt sets an alpha of its own with new flags: the key again, after it.
        QMetaObject::invokeMethod(this, &LayeredKeeper::apply, Qt::QueuedConnection);
    }
    return false;
}

bool LayeredKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        // A new native window (Qt re-creates it for some flag changes) starts
        // without the key; the toolkit has finished with it after this turn.
        QMetaObject::invokeMethod(this, &LayeredKeeper::apply, Qt::QueuedConnection);
    }
    return false;
}
