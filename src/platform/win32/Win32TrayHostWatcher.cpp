/*
 * Filters the application's native messages for the shell's broadcast and reports it through
 * announced(), from construction until destruction.
 */
#include "platform/win32/Win32TrayHostWatcher.h"

#include <QCoreApplication>

#include <windows.h>

Win32TrayHostWatcher::Win32TrayHostWatcher(QObject *parent)
    : TrayHostWatcher(parent), m_taskbarCreated(::RegisterWindowMessageW(L"TaskbarCreated"))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

Win32TrayHostWatcher::~Win32TrayHostWatcher()
{
    // The application object may be gone before the watcher, and instance() is then null.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool Win32TrayHostWatcher::nativeEventFilter(const QByteArray &eventType, void *message,
                                             qintptr *)
{
    // A failed registration gives 0, which is also WM_NULL: ordinary null messages would then
    // match.
    if (eventType != "windows_generic_MSG" || m_taskbarCreated == 0)
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    // Every top-level window of the program gets the broadcast; the
    // announcements of one burst are told once.
    if (msg->message == m_taskbarCreated && ::GetAncestor(msg->hwnd, GA_ROOT) == msg->hwnd)
        announced();
    return false;
}
