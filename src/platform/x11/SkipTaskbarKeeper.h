#pragma once

#include <QObject>

class QWindow;

// Keeps a window off the taskbar and the pager. The window manager drops
// _NET_WM_STATE when a window is withdrawn, and a re-created window starts
// without it, so the state is written again before every showing and after
// every creation; Qt merges its own states (above, stays on top) into it
// when it maps the window.
class SkipTaskbarKeeper final : public QObject {
    Q_OBJECT
public:
    explicit SkipTaskbarKeeper(QWindow &window);

    // Now: on the window itself while it is not mapped, else through the
    // window manager.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Target { Property, WindowManager };
    void write(Target target);

    QWindow &window_;
};
