#include "platform/win32/Win32TerminationRequests.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include <atomic>

// The session's end reaches a program with windows as WM_ENDSESSION, and one
// with a console (started from a command prompt) also as a console event.
struct Win32TerminationRequests::Channel : QAbstractNativeEventFilter {
    explicit Channel(Win32TerminationRequests &owner) : owner(owner)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        current = &owner;
        ::SetConsoleCtrlHandler(&Channel::consoleEvent, TRUE);
    }
    ~Channel()
    {
        ::SetConsoleCtrlHandler(&Channel::consoleEvent, FALSE);
        current = nullptr;
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        // The session ends once the handler returns: close right here, and
        // once, though every top-level window gets the message.
        if (msg->message == WM_ENDSESSION && msg->wParam && !ended) {
            ended = true;
            emit owner.requested();
        }
        return false;
    }

    // On a thread of the system's: hand the request to the event loop.
    static BOOL WINAPI consoleEvent(DWORD)
    {
        if (Win32TerminationRequests *target = current.load())
            QMetaObject::invokeMethod(target, &TerminationRequests::requested, Qt::QueuedConnection);
        return TRUE;
    }

    Win32TerminationRequests &owner;
    bool ended = false;
    static inline std::atomic<Win32TerminationRequests *> current = nullptr;
};

Win32TerminationRequests::Win32TerminationRequests(QObject *parent)
    : TerminationRequests(parent), m_channel(std::make_unique<Channel>(*this))
{
}

Win32TerminationRequests::~Win32TerminationRequests() = default;
