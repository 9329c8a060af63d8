#pragma once

// What a test sees of a KWin Wayland session (tools/wayland/kwin-session.sh)
// from outside the program under test, over the session's bus.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace KwinSession {

// Grants a program KWin's restricted Wayland interfaces and D-Bus interfaces
// through a desktop file in the session's XDG_DATA_HOME, as its menu entry
// would; `exec` is the program's absolute path.
bool grant(const QString &id, const QString &exec, const QStringList &waylandInterfaces,
           const QStringList &dbusInterfaces = {});

// The whole workspace as the compositor shows it (ScreenShot2, which this
// test binary must be granted); nothing when the capture fails.
std::optional<QImage> captureWorkspace();

// The window that has the focus, asked of KWin's scripting: its process (0
// for no window) and its frame; nothing when KWin did not answer.
struct ActiveWindow {
    qint64 pid;
    QRect frame;
};
std::optional<ActiveWindow> activeWindow();

} // namespace KwinSession
