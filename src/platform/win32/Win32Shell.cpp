#include "platform/win32/Win32Shell.h"

#include <QString>
#include <QWindow>

#include <windows.h>

#include <shellapi.h>

void Win32Shell::open(QWindow *owner, const QString &address, ShowCommand show)
{
    const HWND hwnd = owner && owner->handle() ? reinterpret_cast<HWND>(owner->winId()) : nullptr;
    const int command = show == ShowCommand::ShowNormal ? SW_SHOWNORMAL : SW_SHOW;
    // The result (an error code above 32 means success) is not reported.
    ::ShellExecuteW(hwnd, L"open", reinterpret_cast<const wchar_t *>(address.utf16()), nullptr,
                    nullptr, command);
}
