#include "platform/x11/ModalFocusRelay.h"

#include "platform/x11/X11Properties.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

QWindow *windowWithId(xcb_window_t id)
{
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window->handle() && window->winId() == id)
            return window;
    }
    return nullptr;
}

QWindow *rootOf(QWindow *window)
{
    while (QWindow *up = window->parent() ? window->parent() : window->transientParent())
        window = up;
    return window;
}

// The dialog, modal to its main window, that blocks `window`, which another
// dialog of the same main window is; none for any other window.
QWindow *blockingSibling(QWindow *window)
{
    QWindow *modal = QGuiApplication::modalWindow();
    if (!window || !modal || modal == window || modal->modality() != Qt::WindowModal)
        return nullptr;
    const auto related = [](QWindow *a, QWindow *b) {
        return a->isAncestorOf(b, QWindow::IncludeTransients)
               || b->isAncestorOf(a, QWindow::IncludeTransients);
    };
    if (related(window, modal) || rootOf(window) != rootOf(modal))
        return nullptr;
    return modal;
}

} // namespace

ModalFocusRelay::ModalFocusRelay()
    : m_protocols(X11Properties::atom("WM_PROTOCOLS")),
      m_takeFocus(X11Properties::atom("WM_TAKE_FOCUS")),
      m_activeWindow(X11Properties::atom("_NET_ACTIVE_WINDOW"))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ModalFocusRelay::~ModalFocusRelay()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool ModalFocusRelay::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    xcb_window_t target = XCB_NONE;
    bool focusGained = false;
    switch (event->response_type & 0x7f) {
    case XCB_FOCUS_IN:
        focusGained = true;
        [[fallthrough]];
    case XCB_FOCUS_OUT:
        target = static_cast<const xcb_focus_in_event_t *>(message)->event;
        break;
    case XCB_CLIENT_MESSAGE: {
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        // The window manager's offer of the focus, or a request to activate
        // the window, which the toolkit takes as the focus given.
        const bool offered = client->type == m_protocols && client->data.data32[0] == m_takeFocus;
        if (client->format != 32 || (!offered && client->type != m_activeWindow))
            return false;
        target = client->window;
        focusGained = true;
        break;
    }
    default:
        return false;
    }
    QWindow *modal = blockingSibling(windowWithId(target));
    if (!modal)
        return false;
    // A blocked window losing the focus is nothing to the toolkit: it never
    // had it in the toolkit's eyes.
    if (focusGained)
        modal->requestActivate();
    return true;
}
