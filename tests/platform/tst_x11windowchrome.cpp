// Window chrome on a real X server with a window manager: what other
// clients see of the taskbar state, and where clicks land on a colour-keyed
// window. Built twice: also with the whole display scaled by 2.
#include "XSession.h"

#include "platform/x11/X11WindowChrome.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QtTest>

namespace {

const QRgb white = qRgb(255, 255, 255);
const QSize stripSize(200, 100);

// A plain window that counts the presses it gets.
class PressCounter : public QRasterWindow {
public:
    int presses = 0;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkGray); }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// White everywhere but one black block, in logical pixels; `scale` 2 gives
// the same picture in device pixels, as grab() would on a scaled screen.
QImage pictureWithBlock(const QRect &block, int scale)
{
    QImage picture(stripSize * scale, QImage::Format_RGB32);
    picture.fill(white);
    QPainter(&picture).fillRect(QRect(block.topLeft() * scale, block.size() * scale), Qt::black);
    picture.setDevicePixelRatio(scale);
    return picture;
}

bool hasStates(const QWindow &window, const QStringList &states)
{
    const QStringList now = XSession::netWmState(window.winId());
    return std::all_of(states.begin(), states.end(),
                       [&](const QString &state) { return now.contains(state); });
}

// Mapped, whether or not anything of it shows.
bool isViewable(const QWindow &window)
{
    return XSession::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())})
        .contains(QStringLiteral("IsViewable"));
}

} // namespace

class X11WindowChromeTest : public QObject {
    Q_OBJECT
    X11WindowChrome chrome;

    void click(const QWindow &window, QPoint point);

private slots:
    void staysOffTaskbar();
    void colourKeyPassesWhiteClicksThrough_data();
    void colourKeyPassesWhiteClicksThrough();
};

void X11WindowChromeTest::click(const QWindow &window, QPoint point)
{
    // xdotool speaks device pixels.
    const QPoint global = window.mapToGlobal(point) * window.devicePixelRatio();
    XSession::xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                       QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void X11WindowChromeTest::staysOffTaskbar()
{
    const QStringList skip{QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"),
                           QStringLiteral("_NET_WM_STATE_SKIP_PAGER")};
    const QStringList shown = skip + QStringList{QStringLiteral("_NET_WM_STATE_ABOVE")};
    QRasterWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    window.resize(stripSize);
    chrome.hideFromTaskbar(window);
    QVERIFY(hasStates(window, skip));

    // Qt adds its stays-on-top states and the window manager keeps them all.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(hasStates(window, shown));

    // Withdrawing a window drops its state; the next showing brings it back.
    window.hide();
    QTRY_VERIFY(!hasStates(window, skip));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(hasStates(window, shown));

    const WId before = window.winId();
    window.destroy();
    window.create();
    QVERIFY(window.winId() != before);
    QVERIFY(hasStates(window, skip));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(hasStates(window, shown));
}

void X11WindowChromeTest::colourKeyPassesWhiteClicksThrough_data()
{
    QTest::addColumn<int>("pictureScale");
    QTest::addRow("picture in logical pixels") << 1;
    QTest::addRow("picture in device pixels") << 2;
}

void X11WindowChromeTest::colourKeyPassesWhiteClicksThrough()
{
    QFETCH(int, pictureScale);
    const QRect position(QPoint(100, 100), stripSize);
    PressCounter below;
    below.setGeometry(position);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    PressCounter strip;
    strip.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    strip.setGeometry(position);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));

    const QRect first(20, 20, 40, 40);
    chrome.applyColourKey(strip, pictureWithBlock(first, pictureScale), white);
    // No event loop between the mask and the clicks: the mask must have
    // reached the server by itself.
    click(strip, {150, 50});
    click(strip, first.center());
    QTRY_COMPARE(below.presses + strip.presses, 2);
    QCOMPARE(below.presses, 1);
    QCOMPARE(strip.presses, 1);

    // New content, new mask: the old block is a hole now.
    const QRect second(120, 30, 40, 40);
    chrome.applyColourKey(strip, pictureWithBlock(second, pictureScale), white);
    click(strip, first.center());
    QTRY_COMPARE(below.presses + strip.presses, 3);
    click(strip, second.center());
    QTRY_COMPARE(below.presses + strip.presses, 4);
    click(strip, {second.left() - 2, second.center().y()});
    QTRY_COMPARE(below.presses + strip.presses, 5);
    QCOMPARE(below.presses, 3);
    QCOMPARE(strip.presses, 2);

    // A re-created native window keeps the colour key.
    strip.destroy();
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    click(strip, first.center());
    QTRY_COMPARE(below.presses + strip.presses, 6);
    click(strip, second.center());
    QTRY_COMPARE(below.presses + strip.presses, 7);
    QCOMPARE(below.presses, 4);
    QCOMPARE(strip.presses, 3);

    // A picture all of the key colour leaves nothing to take a click (the
    // toolkit would take an empty mask for none), also in a re-created window.
    chrome.applyColourKey(strip, pictureWithBlock(QRect(), pictureScale), white);
    click(strip, first.center());
    click(strip, second.center());
    QTRY_COMPARE(below.presses + strip.presses, 9);
    strip.destroy();
    strip.show();
    QTRY_VERIFY(isViewable(strip));
    click(strip, second.center());
    QTRY_COMPARE(below.presses + strip.presses, 10);
    QCOMPARE(strip.presses, 3);
}

int main(int argc, char **argv)
{
#ifdef KELVO_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", KELVO_SCALE_FACTOR);
#endif
    QGuiApplication app(argc, argv);
    X11WindowChromeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11windowchrome.moc"
