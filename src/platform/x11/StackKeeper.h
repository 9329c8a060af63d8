#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

class ForeignWindowEvents;
class QWindow;
struct xcb_connection_t;

// Keeps a window that bypasses the window manager above every window the
// window manager handles, and below the program's own other windows (its
// dialogs and message boxes, as a topmost window's owned dialogs are on
// Windows), whatever the window manager does later: a window manager that
// restarts and raises its frames to the very top, or one that restacks its
// own windows over everything. Other programs' windows that bypass the
// window manager too (menus, tooltips, screen lockers) stay above it.
class StackKeeper final : public QObject
{
    Q_OBJECT
public:
    explicit StackKeeper(QWindow &window);
    ~StackKeeper() override;

    // Puts the window where it belongs now; the root window's events call it.
    void restack();

private:
    void stackChanged(const void *event);
    void scheduleRestack();
    std::uint32_t highestForeignManaged(xcb_connection_t *connection,
                                        const std::vector<std::uint32_t> &order,
                                        std::uint32_t self) const;
    std::vector<std::uint32_t> ownTopLevels() const;
    bool withinRestackBudget();

    QWindow &window_;
    std::shared_ptr<ForeignWindowEvents> events_;
    int subscription_ = 0;
    bool scheduled_ = false;
    // A window manager that insists on its own order must not make the
    // two of us trade places forever.
    QElapsedTimer budgetPeriod_;
    int restacksInPeriod_ = 0;
};
