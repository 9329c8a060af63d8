// The Windows backend's window parts on a real desktop (under Wine: Xvfb
// with openbox and trayer): the colour-keyed strip through repaints, where
// clicks land on it, no taskbar button, the tray host's restart, the lock
// keys and the screen.
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32Screen.h"
#include "platform/win32/Win32TrayHostWatcher.h"
#include "platform/win32/Win32WindowChrome.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QProcess>
#include <QtTest>

#include <windows.h>

namespace {

const QRgb white = qRgb(255, 255, 255);
const QRect letter(80, 30, 40, 40);

// A frameless, topmost tool window as the strip is: white with one black
// block; it counts the presses that reach it.
class Strip : public QRasterWindow {
public:
    Strip()
    {
        setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        setGeometry(300, 200, 200, 100);
    }
    int presses = 0;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), white);
        painter.fillRect(letter, Qt::black);
    }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

class Backdrop : public QRasterWindow {
public:
    Backdrop() { setGeometry(QGuiApplication::primaryScreen()->geometry()); }
    int presses = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkGray);
    }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

HWND hwndOf(const QWindow &window)
{
    return reinterpret_cast<HWND>(window.winId());
}

LONG exStyleOf(const QWindow &window)
{
    return ::GetWindowLongW(hwndOf(window), GWL_EXSTYLE);
}

struct LayeredAttributes {
    bool ok = false;
    COLORREF key = 0;
    DWORD flags = 0;
};

LayeredAttributes layeredAttributes(const QWindow &window)
{
    LayeredAttributes attributes;
    BYTE alpha = 0;
    attributes.ok = ::GetLayeredWindowAttributes(hwndOf(window), &attributes.key, &alpha,
                                                 &attributes.flags);
    return attributes;
}

// True under Wine, whose ntdll exports its version.
bool runsUnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A left click at a screen point, as the user's mouse gives it. Under Wine,
// input sent by SendInput is routed by Wine's own window regions, which know
// nothing of the colour key that Wine draws as an X shape: there the click
// comes from the X server (xdotool, a Linux program Wine can start).
void clickAt(QPoint screenPoint)
{
    const QPoint device = screenPoint * QGuiApplication::primaryScreen()->devicePixelRatio();
    if (runsUnderWine()) {
        QVERIFY(QProcess::startDetached(
            QStringLiteral("Z:/usr/bin/xdotool"),
            {QStringLiteral("mousemove"), QString::number(device.x()), QString::number(device.y()),
             QStringLiteral("click"), QStringLiteral("1")}));
        return;
    }
    ::SetCursorPos(device.x(), device.y());
    QTest::qWait(100);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

void repaintFor(QRasterWindow &window, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        window.update();
        QTest::qWait(50);
    }
}

} // namespace

class Win32WindowTest : public QObject {
    Q_OBJECT
    Win32WindowChrome chrome;

private slots:
    void colourKeyStaysThroughRepaintsAndFlagChanges();
    void whitePassesClicksAndLettersTakeThem();
    void taskbarCreatedIsAnnouncedOnce();
    void lockKeyToggleShowsInTheKeyState();
    void primaryScreenStartsAtTheOrigin();
};

void Win32WindowTest::colourKeyStaysThroughRepaintsAndFlagChanges()
{
    Strip strip;
    chrome.floatOverDesktop(strip);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    chrome.applyColourKey(strip, QImage(), white);

    // Qt drops WS_EX_LAYERED from such a window at its repaints, and sets an
    // alpha of its own when its flags change.
    const int paintsBefore = strip.paints;
    repaintFor(strip, 2500);
    QVERIFY(strip.paints > paintsBefore + 5);
    strip.setFlag(Qt::WindowTransparentForInput, false);
    repaintFor(strip, 500);

    QVERIFY(exStyleOf(strip) & WS_EX_LAYERED);
    QVERIFY(exStyleOf(strip) & WS_EX_TOOLWINDOW);
    QVERIFY(exStyleOf(strip) & WS_EX_TOPMOST);
    QVERIFY(exStyleOf(strip) & WS_EX_NOACTIVATE);
    QVERIFY(!(exStyleOf(strip) & WS_EX_APPWINDOW));
    const LayeredAttributes attributes = layeredAttributes(strip);
    QVERIFY(attributes.ok);
    QVERIFY(attributes.flags & LWA_COLORKEY);
    QCOMPARE(attributes.key, RGB(255, 255, 255));
}

void Win32WindowTest::whitePassesClicksAndLettersTakeThem()
{
    Backdrop backdrop;
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    Strip strip;
    chrome.floatOverDesktop(strip);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    chrome.applyColourKey(strip, QImage(), white);
    repaintFor(strip, 1000);

    clickAt(strip.mapToGlobal(letter.center()));
    QTRY_COMPARE(strip.presses, 1);
    QCOMPARE(backdrop.presses, 0);

    clickAt(strip.mapToGlobal(QPoint(10, 10)));
    QTRY_COMPARE(backdrop.presses, 1);
    QCOMPARE(strip.presses, 1);
}

void Win32WindowTest::taskbarCreatedIsAnnouncedOnce()
{
    Win32TrayHostWatcher watcher;
    QSignalSpy created(&watcher, &TrayHostWatcher::trayHostCreated);
    // Two top-level windows: the broadcast reaches each of them.
    Strip first, second;
    first.show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));

    // What the shell sends when it has made the notification area anew.
    QVERIFY(::PostMessageW(HWND_BROADCAST, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0));
    QTRY_COMPARE(created.count(), 1);
    QTest::qWait(300);
    QCOMPARE(created.count(), 1);
    // Another message of the program's windows is none.
    QVERIFY(::PostMessageW(hwndOf(first), ::RegisterWindowMessageW(L"Kelvo LED test"), 0, 0));
    QTest::qWait(300);
    QCOMPARE(created.count(), 1);
}

void Win32WindowTest::lockKeyToggleShowsInTheKeyState()
{
    // The key state follows the input this thread has read: a window of ours
    // has the focus, as under Wine GetKeyState follows the X server's lock
    // keys only then. Under Wine the toggle changes Wine's key state, not
    // the X server's: what this test reads is GetKeyState, as on Windows.
    Strip focus;
    focus.setFlags(Qt::Window);
    focus.show();
    focus.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&focus));

    Win32Keyboard keyboard;
    for (const LockKey key : {LockKey::Caps, LockKey::Num, LockKey::Scroll}) {
        const bool was = keyboard.keyState(key) & Keyboard::toggledBit;
        QVERIFY(keyboard.setLocked(key, !was));
        QTRY_COMPARE(bool(keyboard.keyState(key) & Keyboard::toggledBit), !was);
        QCOMPARE(keyboard.keyState(key) & Keyboard::heldBit, 0);
        // Asking for the state it has changes nothing.
        QVERIFY(keyboard.setLocked(key, !was));
        QTest::qWait(200);
        QCOMPARE(bool(keyboard.keyState(key) & Keyboard::toggledBit), !was);
        QVERIFY(keyboard.setLocked(key, was));
        QTRY_COMPARE(bool(keyboard.keyState(key) & Keyboard::toggledBit), was);
    }
}

void Win32WindowTest::primaryScreenStartsAtTheOrigin()
{
    Win32Screen screen;
    const QRect whole = screen.primaryScreenGeometry();
    QCOMPARE(whole, QGuiApplication::primaryScreen()->geometry());
    QCOMPARE(whole.topLeft(), QPoint(0, 0));
    const QRect work = screen.primaryWorkArea();
    QVERIFY(!work.isEmpty());
    QVERIFY(whole.contains(work));
}

QTEST_MAIN(Win32WindowTest)
#include "tst_win32_window.moc"
