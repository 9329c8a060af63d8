// Window chrome on a real X server with a window manager: what other
// clients see of a window floating over the desktop, and where clicks land
// on a colour-keyed window. Built twice: also with the whole display scaled by 2.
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

// Paints itself as the strip does: opaque white with one black block, in a
// visual with an alpha channel or without one.
class BlockWindow : public QRasterWindow {
public:
    explicit BlockWindow(bool alpha)
    {
        QSurfaceFormat format = this->format();
        format.setAlphaBufferSize(alpha ? 8 : 0);
        setFormat(format);
    }
    QRect block;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(), size()), Qt::white);
        painter.fillRect(block, Qt::black);
    }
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

// Mapped, whether or not anything of it shows.
bool isViewable(const QWindow &window)
{
    return XSession::viewable(window.winId());
}

} // namespace

class X11WindowChromeTest : public QObject {
    Q_OBJECT
    X11WindowChrome chrome;

    void click(const QWindow &window, QPoint point);

private slots:
    void floatsOverDesktop();
    void colourKeyPassesWhiteClicksThrough_data();
    void colourKeyPassesWhiteClicksThrough();
    void sameShapeIsNotSentAgain();
    void seeThroughPixels_data();
    void seeThroughPixels();
};

void X11WindowChromeTest::click(const QWindow &window, QPoint point)
{
    // xdotool speaks device pixels.
    const QPoint global = window.mapToGlobal(point) * window.devicePixelRatio();
    XSession::xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                       QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void X11WindowChromeTest::floatsOverDesktop()
{
    const QRect position(QPoint(100, 100), stripSize);
    PressCounter managed;
    managed.setGeometry(position.translated(40, 20));
    managed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&managed, XSession::windowManagerTimeoutMs));
    managed.requestActivate();
    QTRY_COMPARE_WITH_TIMEOUT(XSession::focusWindow(), managed.winId(), XSession::windowManagerTimeoutMs);

    PressCounter overlay;
    overlay.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    overlay.setGeometry(position);
    chrome.floatOverDesktop(overlay);
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay, XSession::windowManagerTimeoutMs));

    // No window manager handles it: no frame, no taskbar or pager entry, no
    // focus, exactly its size; compositors are asked for no shadow.
    const WId id = overlay.winId();
    QVERIFY(XSession::overrideRedirect(id));
    const std::vector<unsigned long> listed = XSession::clientList();
    QVERIFY(std::find(listed.begin(), listed.end(), id) == listed.end());
    QVERIFY(std::find(listed.begin(), listed.end(), managed.winId()) != listed.end());
    QCOMPARE(XSession::geometry(id).size(), stripSize * overlay.devicePixelRatio());
    QCOMPARE(XSession::property(id, "_NET_WM_WINDOW_TYPE"), QStringList{"_NET_WM_WINDOW_TYPE_DOCK"});
    QCOMPARE(XSession::property(id, "_COMPTON_SHADOW"), QStringList{"0"});
    QTest::qWait(300);
    QCOMPARE(XSession::focusWindow(), managed.winId());

    // A managed window raised stays under it: a click where both lie
    // reaches the overlay.
    managed.raise();
    QTest::qWait(300);
    const QPoint overlap(60, 50);
    click(overlay, overlap);
    QTRY_COMPARE_WITH_TIMEOUT(overlay.presses, 1, XSession::windowManagerTimeoutMs);
    QCOMPARE(managed.presses, 0);

    // A window that bypasses the window manager itself (a menu) stays above.
    PressCounter menu;
    menu.setFlags(Qt::ToolTip);
    menu.setGeometry(QRect(position.topLeft(), QSize(100, 80)));
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu, XSession::windowManagerTimeoutMs));
    managed.raise();
    QTest::qWait(300);
    click(overlay, overlap);
    QTRY_COMPARE_WITH_TIMEOUT(menu.presses, 1, XSession::windowManagerTimeoutMs);
    QCOMPARE(overlay.presses, 1);
    menu.hide();

    // A re-created native window is the same overlay.
    overlay.destroy();
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay, XSession::windowManagerTimeoutMs));
    QVERIFY(XSession::overrideRedirect(overlay.winId()));
    QCOMPARE(XSession::property(overlay.winId(), "_NET_WM_WINDOW_TYPE"),
             QStringList{"_NET_WM_WINDOW_TYPE_DOCK"});
    managed.raise();
    QTest::qWait(300);
    click(overlay, overlap);
    QTRY_COMPARE_WITH_TIMEOUT(overlay.presses, 2, XSession::windowManagerTimeoutMs);
    QCOMPARE(managed.presses, 0);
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
    QVERIFY(QTest::qWaitForWindowExposed(&below, XSession::windowManagerTimeoutMs));
    PressCounter strip;
    strip.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    strip.setGeometry(position);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip, XSession::windowManagerTimeoutMs));

    const QRect first(20, 20, 40, 40);
    chrome.applyColourKey(strip, pictureWithBlock(first, pictureScale), white);
    // No event loop between the mask and the clicks: the mask must have
    // reached the server by itself. The window manager's frame takes it
    // when it gets round to it, and clicks before that land on the frame.
    QVERIFY(XSession::waitForFrameShape(strip.winId()));
    click(strip, {150, 50});
    click(strip, first.center());
    QTRY_COMPARE_WITH_TIMEOUT(below.presses + strip.presses, 2, XSession::windowManagerTimeoutMs);
    QCOMPARE(below.presses, 1);
    QCOMPARE(strip.presses, 1);

    // New content, new mask: the old block is a hole now.
    const QRect second(120, 30, 40, 40);
    chrome.applyColourKey(strip, pictureWithBlock(second, pictureScale), white);
    QVERIFY(XSession::waitForFrameShape(strip.winId()));
    click(strip, first.center());
    QTRY_COMPARE_WITH_TIMEOUT(below.presses + strip.presses, 3, XSession::windowManagerTimeoutMs);
    click(strip, second.center());
    QTRY_COMPARE_WITH_TIMEOUT(below.presses + strip.presses, 4, XSession::windowManagerTimeoutMs);
    click(strip, {second.left() - 2, second.center().y()});
    QTRY_COMPARE_WITH_TIMEOUT(below.presses + strip.presses, 5, XSession::windowManagerTimeoutMs);
    QCOMPARE(below.presses, 3);
    QCOMPARE(strip.presses, 2);

    // A re-created native window keeps the colour key.
    strip.destroy();
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip, XSession::windowManagerTimeoutMs));
    QVERIFY(XSession::waitForFrameShape(strip.winId()));
    click(strip, first.center());
    QTRY_COMPARE_WITH_TIMEOUT(below.presses + strip.presses, 6, XSession::windowManagerTimeoutMs);
    click(strip, second.center());
    QTRY_COMPARE_WITH_TIMEOUT(below.presses + strip.presses, 7, XSession::windowManagerTimeoutMs);
    QCOMPARE(below.presses, 4);
    QCOMPARE(strip.presses, 3);

    // A picture all of the key colour leaves nothing to take a click (the
    // toolkit would take an empty mask for none), also in a re-created window.
    chrome.applyColourKey(strip, pictureWithBlock(QRect(), pictureScale), white);
    QVERIFY(XSession::waitForFrameShape(strip.winId()));
    click(strip, first.center());
    click(strip, second.center());
    QTRY_COMPARE_WITH_TIMEOUT(below.presses + strip.presses, 9, XSession::windowManagerTimeoutMs);
    strip.destroy();
    strip.show();
    QTRY_VERIFY_WITH_TIMEOUT(isViewable(strip), XSession::windowManagerTimeoutMs);
    QVERIFY(XSession::waitForFrameShape(strip.winId()));
    click(strip, second.center());
    QTRY_COMPARE_WITH_TIMEOUT(below.presses + strip.presses, 10, XSession::windowManagerTimeoutMs);
    QCOMPARE(strip.presses, 3);
}

// A lock key that changes colour changes no pixel's key colour: the
// server has the shape already and is not sent it again.
void X11WindowChromeTest::sameShapeIsNotSentAgain()
{
    PressCounter strip;
    strip.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    strip.setGeometry(QRect(QPoint(100, 100), stripSize));
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip, XSession::windowManagerTimeoutMs));
    XSession::ShapeWatch watch(strip.winId());
    const qreal ratio = strip.devicePixelRatio();
    auto deviceRect = [&](const QRect &logical) {
        return QRect((QPointF(logical.topLeft()) * ratio).toPoint(),
                     (QSizeF(logical.size()) * ratio).toSize());
    };

    const QRect first(20, 20, 40, 40);
    const QRect second(120, 30, 40, 40);
    chrome.applyColourKey(strip, pictureWithBlock(first, 1), white);
    chrome.applyColourKey(strip, pictureWithBlock(first, 1), white); // the same again
    chrome.applyColourKey(strip, pictureWithBlock(second, 1), white);
    // Heard of in the order sent: once the last has come, all have.
    QTRY_VERIFY(!watch.shapes().empty() && watch.shapes().back() == deviceRect(second));
    const std::vector<QRect> expected{deviceRect(first), deviceRect(second)};
    QCOMPARE(watch.shapes(), expected);
}

void X11WindowChromeTest::seeThroughPixels_data()
{
    QTest::addColumn<X11WindowChrome::SeeThrough>("seeThrough");
    QTest::addColumn<bool>("alphaChannel");
    QTest::addColumn<bool>("transparent");
    using SeeThrough = X11WindowChrome::SeeThrough;
    QTest::addRow("shape only") << SeeThrough::ShapeOnly << true << false;
    QTest::addRow("transparent pixels too") << SeeThrough::ShapeAndTransparentPixels << true << true;
    QTest::addRow("transparent pixels, no alpha channel")
        << SeeThrough::ShapeAndTransparentPixels << false << false;
}

// What a compositor that ignores the shape would draw: the window's own
// pixels, the ones the shape cuts away included, as another client reads them.
void X11WindowChromeTest::seeThroughPixels()
{
    QFETCH(X11WindowChrome::SeeThrough, seeThrough);
    QFETCH(bool, alphaChannel);
    QFETCH(bool, transparent);
    X11WindowChrome keyed(seeThrough);
    BlockWindow strip(alphaChannel);
    // Unmanaged, as the strip is: a top-level window of its own that
    // Composite redirects (a window manager's frame would be the one).
    strip.setFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
                   Qt::WindowDoesNotAcceptFocus);
    strip.setGeometry(QRect(QPoint(100, 100), stripSize));
    const QRect first(20, 20, 40, 40);
    const QRect second(120, 30, 40, 40);
    strip.block = first;
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip, XSession::windowManagerTimeoutMs));
    const qreal ratio = strip.devicePixelRatio();
    auto pixel = [&](QPoint logical) {
        const QImage pixels = XSession::windowPixels(strip.winId());
        const QPoint device = (QPointF(logical) * ratio).toPoint();
        return pixels.isNull() ? QRgb(1) : pixels.pixel(device);
    };
    const QRgb black = qRgb(0, 0, 0);
    QTRY_COMPARE(pixel(first.center()), black);
    auto seeThroughAlpha = [&](QPoint logical) { return qAlpha(pixel(logical)); };
    const int keyAlpha = transparent ? 0 : 255;

    keyed.applyColourKey(strip, pictureWithBlock(first, 1), white);
    QTRY_COMPARE(seeThroughAlpha({150, 50}), keyAlpha);
    QCOMPARE(pixel(first.center()), black);

    // The block moves: where it stood is cut away now, and the toolkit,
    // drawing inside the new shape only, leaves it black unless made clear.
    strip.block = second;
    strip.requestUpdate();
    keyed.applyColourKey(strip, pictureWithBlock(second, 1), white);
    QTRY_COMPARE(pixel(second.center()), black);
    QTRY_COMPARE(seeThroughAlpha(first.center()), keyAlpha);
    QCOMPARE(seeThroughAlpha({10, 10}), keyAlpha);

    // Mapped again, the window has new pixels: the cut-away ones are cleared again.
    strip.hide();
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip, XSession::windowManagerTimeoutMs));
    QTRY_COMPARE(pixel(second.center()), black);
    if (transparent)
        QTRY_COMPARE(seeThroughAlpha({150, 90}), 0);
    else
        QCOMPARE(XSession::shapeExtents(strip.winId()).value_or(QRect()).size(),
                 (QSizeF(second.size()) * ratio).toSize());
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
