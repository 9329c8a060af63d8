// A window floating over the desktop, on a real window manager (icewm, with
// its taskbar at the top) that changes the stack after the window is shown:
// restarted as a session restarts it, raising a terminal over the window, or
// stacking one of the program's own windows under it.
#include "XSession.h"

#include "platform/x11/X11Properties.h"
#include "platform/x11/X11WindowChrome.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <csignal>
#include <sys/types.h>

namespace
{

const QRect floating(QPoint(300, 200), QSize(200, 100));

// A window of one colour everywhere.
class Plain : public QRasterWindow
{
public:
    explicit Plain(QColor colour) : colour_(colour) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), colour_);
    }

private:
    QColor colour_;
};

// Where `window` lies in the root window's stack, 0 for the topmost.
std::ptrdiff_t depthOf(unsigned long window)
{
    const std::vector<unsigned long> order = XSession::stackingOrder();
    const auto at = std::find(order.begin(), order.end(), XSession::topLevelOf(window));
    return at == order.end() ? -1 : at - order.begin();
}

bool isAbove(unsigned long upper, unsigned long lower)
{
    const std::ptrdiff_t up = depthOf(upper);
    const std::ptrdiff_t low = depthOf(lower);
    return up >= 0 && low >= 0 && up < low;
}

QRgb screenPixel(QPoint at)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("screen.png");
    XSession::run(QStringLiteral("import"), {"-window", "root", file});
    const QImage screen(file);
    return screen.isNull() ? 0 : screen.pixel(at);
}

// The window that owns the window manager's selection, 0 when none runs.
std::uint32_t windowManagerOwner()
{
    return X11Properties::selectionOwner(X11Properties::atom("WM_S0"));
}

} // namespace

class X11StackingTest : public QObject
{
    Q_OBJECT
    X11WindowChrome chrome;
    Plain overlay{Qt::black};
    QProcess windowManager;
    QProcess terminal;
    unsigned long cover = 0;

    void openTerminalOver(QRect place);
    void raiseTerminal();

private slots:
    void initTestCase();
    void cleanupTestCase();
    void aboveAWindowRaisedAfterTheWindowManagerRestarts();
    void belowTheProgramsOwnWindow();
};

void X11StackingTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIntValue("KELVO_WM_PID") > 0,
             "the harness names no window manager");
    overlay.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    overlay.setGeometry(floating);
    chrome.floatOverDesktop(overlay);
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay, XSession::windowManagerTimeoutMs));
}

void X11StackingTest::cleanupTestCase()
{
    for (QProcess *process : {&terminal, &windowManager}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
        }
    }
}

// Another program's window over `place`.
void X11StackingTest::openTerminalOver(QRect place)
{
    const QString title = QStringLiteral("kelvo-cover");
    terminal.start(QStringLiteral("xterm"),
                   {"-T", title, "-geometry",
                    QStringLiteral("60x12+%1+%2").arg(place.x()).arg(place.y()), "-e", "sleep",
                    "600"});
    QVERIFY(terminal.waitForStarted());
    const QString id =
        XSession::run(QStringLiteral("xdotool"),
                      {"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
    cover = id.section('\n', 0, 0).toULong();
    QVERIFY(cover);
    // Where window managers place new windows themselves.
    XSession::xdotool({"windowmove", QString::number(cover), QString::number(place.x()),
                       QString::number(place.y())});
    QTRY_VERIFY_WITH_TIMEOUT(XSession::geometry(XSession::topLevelOf(cover)).intersects(floating),
                             XSession::windowManagerTimeoutMs);
}

// Raised by a click on it, as a user raises it.
void X11StackingTest::raiseTerminal()
{
    const QRect covering = XSession::geometry(cover);
    XSession::xdotool({"mousemove", QString::number(covering.left() + 20),
                       QString::number(covering.bottom() - 20), "click", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(XSession::focusWindow(), cover, XSession::windowManagerTimeoutMs);
}

void X11StackingTest::aboveAWindowRaisedAfterTheWindowManagerRestarts()
{
    // As a session restarts it: killed, then started again with the same settings.
    const auto pid = static_cast<pid_t>(qEnvironmentVariableIntValue("KELVO_WM_PID"));
    const std::uint32_t before = windowManagerOwner();
    QVERIFY(before);
    QCOMPARE(::kill(pid, SIGTERM), 0);
    QTRY_COMPARE_WITH_TIMEOUT(windowManagerOwner(), 0u, XSession::windowManagerTimeoutMs);
    windowManager.start(QStringLiteral("icewm"), {});
    QVERIFY(windowManager.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerOwner() != 0, XSession::windowManagerTimeoutMs);

    openTerminalOver(floating.adjusted(-60, -20, 0, 0));
    raiseTerminal();
    const unsigned long self = overlay.winId();
    QTRY_VERIFY2_WITH_TIMEOUT(isAbove(self, cover), "the raised terminal covers the window",
                              XSession::windowManagerTimeoutMs);
    // And it stays there: nothing trades places with it afterwards.
    QTest::qWait(500);
    QVERIFY(isAbove(self, cover));
    QCOMPARE(QColor(screenPixel(floating.center())), QColor(Qt::black));
}

void X11StackingTest::belowTheProgramsOwnWindow()
{
    // One of the program's own windows (a dialog), moved under the
    // floating one and activated: it is on top while it is open.
    Plain dialog(Qt::darkGreen);
    dialog.setTitle(QStringLiteral("kelvo-dialog"));
    dialog.setGeometry(QRect(floating.center(), QSize(300, 200)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, XSession::windowManagerTimeoutMs));
    dialog.requestActivate();
    QTRY_COMPARE_WITH_TIMEOUT(XSession::focusWindow(), dialog.winId(),
                              XSession::windowManagerTimeoutMs);
    const unsigned long self = overlay.winId();
    QTRY_VERIFY2_WITH_TIMEOUT(isAbove(dialog.winId(), self),
                              "the window lies over the program's own",
                              XSession::windowManagerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(QColor(screenPixel(floating.center() + QPoint(20, 20))),
                              QColor(Qt::darkGreen), XSession::windowManagerTimeoutMs);
    // Still above the other programs' windows.
    QTRY_VERIFY_WITH_TIMEOUT(isAbove(self, cover), XSession::windowManagerTimeoutMs);

    // Closed, the floating window is back on top of everything else.
    dialog.hide();
    raiseTerminal();
    QTRY_VERIFY2_WITH_TIMEOUT(isAbove(self, cover), "the raised terminal covers the window",
                              XSession::windowManagerTimeoutMs);
}

QTEST_MAIN(X11StackingTest)
#include "tst_x11stacking.moc"
