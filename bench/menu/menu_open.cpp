// Prints the time from a right click on a tray icon to the tray menu's first
// paint: from the press and from the release (the menu opens at the release),
// to the end of the first paint, over repeated openings, the first apart.
// The clicks come from xdotool as a person's would; the times are taken where
// the program sees the events.
#include "forms/MainFormArt.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int openings = 30;

// Notes when the right button goes down and up over a tray icon, and when the
// menu has finished its first paint after that.
class Stopwatch : public QObject {
public:
    explicit Stopwatch(QElapsedTimer &clock) : m_clock(clock) {}

    qint64 pressed = -1;
    qint64 released = -1;
    qint64 painted = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool overIcon = watched->objectName() == QLatin1String("QSystemTrayIconSys");
        if (overIcon && event->type() == QEvent::MouseButtonPress && pressed < 0)
            pressed = m_clock.nsecsElapsed();
        if (overIcon && event->type() == QEvent::MouseButtonRelease && released < 0)
            released = m_clock.nsecsElapsed();
        if (event->type() == QEvent::Paint && painted < 0 && pressed >= 0 &&
            watched->objectName() == QLatin1String("BcBarPopupMenu1")) {
            // Runs once the paint, and the flush that follows it, are done.
            QTimer::singleShot(0, this, [this] { painted = m_clock.nsecsElapsed(); });
            painted = 0;
        }
        return false;
    }

private:
    QElapsedTimer &m_clock;
};

QWidget *topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

void waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

void xdotool(const QStringList &arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

void print(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s min %6.2f  median %6.2f  max %6.2f ms  (%zu openings)\n", what, ms.front(),
                ms[ms.size() / 2], ms.back(), ms.size());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(MainFormArt::programIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir folder;
    const std::unique_ptr<Platform> platform = chooseBackend()->createPlatform();
    TMainForm form(*platform, folder.path());
    form.show();
    form.Timer1Timer();
    QWidget *icon = nullptr;
    waitFor([&] { return (icon = topLevel("QSystemTrayIconSys")) != nullptr; }, 5000);
    if (!icon) {
        std::fprintf(stderr, "bench_menu_open: no tray icon docked\n");
        return 1;
    }
    pause(500);
    // xdotool speaks in the screen's pixels, the toolkit in scaled ones.
    const QPoint at = icon->mapToGlobal(icon->rect().center()) * icon->devicePixelRatioF();
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});

    QElapsedTimer clock;
    clock.start();
    std::vector<double> fromPress;
    std::vector<double> fromRelease;
    double first = -1;
    for (int i = 0; i <= openings; ++i) {
        Stopwatch stopwatch(clock);
        app.installEventFilter(&stopwatch);
        xdotool({"click", "3"});
        waitFor([&] { return stopwatch.painted > 0; }, 3000);
        app.removeEventFilter(&stopwatch);
        if (stopwatch.painted <= 0 || stopwatch.released < 0) {
            std::fprintf(stderr, "bench_menu_open: the menu did not open\n");
            return 1;
        }
        const double press = double(stopwatch.painted - stopwatch.pressed) / 1e6;
        if (i == 0) {
            first = press;
        } else {
            fromPress.push_back(press);
            fromRelease.push_back(double(stopwatch.painted - stopwatch.released) / 1e6);
        }
        xdotool({"key", "Escape"});
        waitFor([] { return topLevel("BcBarPopupMenu1") == nullptr; }, 3000);
        // Well apart, so that no two clicks make a double click.
        pause(QApplication::doubleClickInterval() + 100);
    }
    std::printf("right click to the tray menu's first paint done:\n");
    std::printf("%-34s %6.2f ms\n", "first opening, from the press", first);
    print("later openings, from the press", fromPress);
    print("later openings, from the release", fromRelease);
    return 0;
}
