// The built program on a whole desktop, as a user starts it from a
// terminal: the keys typed meanwhile all arrive, and the splash and the
// strip are on every workspace, undecorated at their exact size, above a
// raised window, also after the window manager restarts (a command in
// KELVO_WM_RESTART restarts it as a session would), and inside the space
// the panels leave free. Runs under whatever desktop the harness started
// (KELVO_DESKTOP), on one monitor or on two (KELVO_PRIMARY_MONITOR);
// KELVO_SHOTS names a folder for screenshots.
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QSize splashSize(189, 34);
const QColor desktopColour(0x3a, 0x6e, 0xa5);

QString desktop()
{
    return qEnvironmentVariable("KELVO_DESKTOP", QStringLiteral("openbox"));
}

QRect primaryMonitor()
{
    const QStringList given = qEnvironmentVariable("KELVO_PRIMARY_MONITOR").split(' ', Qt::SkipEmptyParts);
    if (given.size() == 4)
        return {given[0].toInt(), given[1].toInt(), given[2].toInt(), given[3].toInt()};
    const QRegularExpression dimensions(QStringLiteral(R"(dimensions:\s+(\d+)x(\d+) pixels)"));
    const auto match = dimensions.match(XSession::run(QStringLiteral("xdpyinfo"), {}));
    return {0, 0, match.captured(1).toInt(), match.captured(2).toInt()};
}

// The window manager's work area on the current desktop, if it keeps one.
std::optional<QRect> desktopWorkArea()
{
    const QString text = XSession::run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    const QRegularExpression numbers(QStringLiteral(R"(= (\d+), (\d+), (\d+), (\d+))"));
    const auto match = numbers.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
}

// The whole screen as the X server shows it (a compositor's picture, if one runs).
QImage screenImage(const QString &file)
{
    XSession::run(QStringLiteral("import"), {"-window", "root", file});
    return QImage(file);
}

// The desktop as the screen shows it far from any window.
QRgb desktopPixel(const QImage &screen)
{
    const QRect monitor = primaryMonitor();
    return screen.pixel(monitor.right() - 5, monitor.bottom() - 40);
}

// The pixels of `areas` that are not the desktop's colour, with their places.
QStringList shadedPixels(const QImage &screen, const QList<QRect> &areas)
{
    const QRgb desktop = desktopPixel(screen);
    QStringList shaded;
    for (const QRect &area : areas) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (screen.pixel(x, y) != desktop)
                    shaded << QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(QColor(screen.pixel(x, y)).name());
    }
    return shaded;
}

// What the panels leave free on `monitor`, as far as the window manager's
// work area, the panels at its top edge and the struts along it tell.
QRect freeArea(const QRect &monitor)
{
    QRect free = monitor;
    if (const auto area = desktopWorkArea(); area && area->intersects(monitor))
        free &= *area;
    for (const XSession::Panel &panel : XSession::panels()) {
        const QRect &place = panel.geometry;
        if (place.intersects(monitor) && place.top() <= monitor.top() && place.width() > place.height())
            free.setTop(std::max(free.top(), place.bottom() + 1));
        if (panel.top.intersects(monitor))
            free.setTop(std::max(free.top(), panel.top.bottom() + 1));
    }
    return free;
}

// Position 3, top right: the strip's top-right corner 10 pixels below and
// 60 left of the free area's.
QPoint stripPlaceIn(const QRect &free)
{
    return {free.right() - 60, free.top() + 10};
}

void switchToWorkspace(int number)
{
    if (desktop() == QLatin1String("i3"))
        XSession::run(QStringLiteral("i3-msg"), {QStringLiteral("workspace"), QString::number(number)});
    else
        XSession::xdotool({QStringLiteral("set_desktop"), QString::number(number - 1)});
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void keysTypedMeanwhileAllArrive();
    void splashAtItsSizeCentredWithoutFrame();
    void stripInsideTheWorkArea();
    void stripAtItsSizeWithoutFrame();
    void seeThroughWithoutShadow();
    void onEveryWorkspace();
    void aboveARaisedWindow();
    void followsALatePanel();
    void comesBackWhenTheScreenShrinks();
    // Last: the desktop after it is not the one the others expect.
    void aboveARaisedWindowAfterTheWindowManagerRestarts();

private:
    unsigned long startTerminal(QProcess &terminal, const QString &title, QRect place,
                                const QStringList &command);
    void clickOn(QPoint point);
    void type(const QString &keys);
    QString shotFile(const QString &name) const;
    void shot(const QString &name);
    void verifyAboveARaisedTerminal(QProcess &terminal, const QString &title, const QString &shotName);
    QRect strip() const { return XSession::geometry(m_window); }

    QTemporaryDir m_folder;
    QProcess m_program;
    QProcess m_typing;
    QProcess m_cover;
    QProcess m_laterCover;
    unsigned long m_typingWindow = 0;
    unsigned long m_window = 0;
    // What the start showed: the splash, where the focus was, the strip.
    QRect m_splash;
    QImage m_splashScreen;
    unsigned long m_splashTopLevel = 0;
    std::vector<unsigned long> m_focusSeen;
    QSize m_stripSize;
};

void DesktopTest::initTestCase()
{
    QVERIFY(QFile::copy(KELVO_PROGRAM, m_folder.filePath("kelvo-led")));
    QFile settings(m_folder.filePath("VuderAri.xml"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // Letters large enough to see in the screenshots; the language settled.
    settings.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n"
                   "  <KelvoLDE>\r\n    <FontSize>10</FontSize>\r\n"
                   "    <Language>English</Language>\r\n  </KelvoLDE>\r\n</Configuration>\r\n");
    settings.close();
    XSession::run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), desktopColour.name()});

    // A terminal with the focus, that writes what is typed into a file.
    const QRect monitor = primaryMonitor();
    const QRect terminal(monitor.x() + 60, monitor.y() + 300, 480, 160);
    m_typingWindow = startTerminal(m_typing, "kelvo-typing", terminal,
                                   {"sh", "-c", "exec cat > \"$0\"", m_folder.filePath("typed.txt")});
    QVERIFY(m_typingWindow);
    QTest::qWait(300);
    clickOn(XSession::geometry(m_typingWindow).center());
    QTRY_COMPARE(XSession::focusWindow(), m_typingWindow);

    // The program started from it, typing on during the splash and after.
    m_program.start(m_folder.filePath("kelvo-led"));
    QVERIFY(m_program.waitForStarted());
    const QString found = XSession::run(QStringLiteral("xdotool"),
                                        {"search", "--sync", "--onlyvisible", "--name", "^Kelvo LED$"});
    m_window = found.section('\n', 0, 0).toULong();
    QVERIFY(m_window);
    m_splash = strip();
    m_splashTopLevel = XSession::topLevelOf(m_window);
    type("typed during the splash");
    const QString kept = shotFile("splash");
    m_splashScreen = screenImage(kept.isEmpty() ? m_folder.filePath("splash.png") : kept);
    QVERIFY(!m_splashScreen.isNull());
    m_focusSeen.push_back(XSession::focusWindow());
    QTRY_VERIFY_WITH_TIMEOUT(strip().size() != splashSize, 5000);
    QTest::qWait(300);
    m_stripSize = strip().size();
    type("typed after it");
    m_focusSeen.push_back(XSession::focusWindow());
}

void DesktopTest::cleanupTestCase()
{
    for (QProcess *process : {&m_program, &m_typing, &m_cover, &m_laterCover}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
        }
    }
}

unsigned long DesktopTest::startTerminal(QProcess &terminal, const QString &title, QRect place,
                                         const QStringList &command)
{
    const QString geometry = QStringLiteral("%1x%2+%3+%4").arg(place.width() / 6).arg(place.height() / 13)
                                 .arg(place.x()).arg(place.y());
    terminal.start(QStringLiteral("xterm"), QStringList{"-T", title, "-geometry", geometry, "-bg",
                                                        "#203040", "-fg", "white", "-e"} + command);
    if (!terminal.waitForStarted())
        return 0;
    const QString id = XSession::run(QStringLiteral("xdotool"),
                                     {"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
    return id.section('\n', 0, 0).toULong();
}

void DesktopTest::clickOn(QPoint point)
{
    XSession::xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "1"});
}

void DesktopTest::type(const QString &keys)
{
    XSession::xdotool({"type", "--delay", "20", keys});
    XSession::xdotool({"key", "Return"});
}

// Where the screenshot `name` is kept, if screenshots are kept.
QString DesktopTest::shotFile(const QString &name) const
{
    const QString folder = qEnvironmentVariable("KELVO_SHOTS");
    return folder.isEmpty() ? QString() : QDir(folder).filePath(desktop() + "-" + name + ".png");
}

void DesktopTest::shot(const QString &name)
{
    if (const QString file = shotFile(name); !file.isEmpty())
        screenImage(file);
}

void DesktopTest::keysTypedMeanwhileAllArrive()
{
    auto arrived = [&] {
        QFile file(m_folder.filePath("typed.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_COMPARE(arrived(), QByteArray("typed during the splash\ntyped after it\n"));
    for (unsigned long focus : m_focusSeen)
        QCOMPARE(focus, m_typingWindow);
    QCOMPARE(XSession::focusWindow(), m_typingWindow);
}

void DesktopTest::splashAtItsSizeCentredWithoutFrame()
{
    const QRect monitor = primaryMonitor();
    QCOMPARE(m_splash.size(), splashSize);
    QCOMPARE(m_splash.topLeft(), monitor.topLeft() + QPoint((monitor.width() - 189) / 2,
                                                            (monitor.height() - 34) / 2));
    QCOMPARE(m_splashTopLevel, m_window);
}

void DesktopTest::stripAtItsSizeWithoutFrame()
{
    QTest::qWait(500);
    QCOMPARE(strip().size(), m_stripSize);
    QCOMPARE(XSession::topLevelOf(m_window), m_window);
}

void DesktopTest::seeThroughWithoutShadow()
{
    // The desktop just right of the splash (the typing terminal lies left
    // of it and below) shows the desktop's own colour: no compositor's shadow.
    const QRect splashRight(m_splash.right() + 1, m_splash.top(), 20, m_splash.height());
    const QStringList splashShaded = shadedPixels(m_splashScreen, {splashRight});
    QVERIFY2(splashShaded.isEmpty(),
             qPrintable(QStringLiteral("splash at %1,%2; %3 pixels shaded: %4")
                            .arg(m_splash.x()).arg(m_splash.y()).arg(splashShaded.size())
                            .arg(splashShaded.mid(0, 8).join(", "))));

    // So do the see-through end of the strip and the desktop just left of it
    // and below it.
    const QImage screen = screenImage(m_folder.filePath("shadow.png"));
    QVERIFY(!screen.isNull());
    const QRect box = strip();
    // Away from the panels at the top right, which may cast shadows of
    // their own: the strip's left half and the desktop around it.
    const QRect left(box.left() - 20, box.top(), 20, box.height());
    const QRect below(box.left() - 20, box.bottom() + 1, box.width() / 2 + 20, 20);
    const QStringList shaded = shadedPixels(screen, {left, below});
    QVERIFY2(shaded.isEmpty(), qPrintable(QStringLiteral("strip at %1,%2 %3x%4; %5 pixels shaded: %6")
                                              .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                              .arg(shaded.size()).arg(shaded.mid(0, 8).join(", "))));
    // The see-through gap after the first label shows the desktop unshaded.
    const QRgb desktop = desktopPixel(screen);
    auto seeThrough = [&](int x) {
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (screen.pixel(x, y) != desktop)
                return false;
        return true;
    };
    bool gap = false;
    for (int x = box.left() + 1; x < box.center().x() && !gap; ++x)
        gap = seeThrough(x);
    QVERIFY2(gap, "no unshaded see-through column in the strip's left half");
}

void DesktopTest::stripInsideTheWorkArea()
{
    shot("strip");
    const QRect monitor = primaryMonitor();
    const QRect free = freeArea(monitor);
    if (!qEnvironmentVariableIsEmpty("KELVO_DESKTOP"))
        QVERIFY2(free.top() > monitor.top(), "this desktop should have a panel at the top");
    const QRect now = strip();
    QCOMPARE(now.topRight(), stripPlaceIn(free));
    for (const XSession::Panel &panel : XSession::panels())
        QVERIFY(!panel.geometry.intersects(now));
}

void DesktopTest::followsALatePanel()
{
    // A panel that comes after the program, as at a login where the
    // autostart entry wins the race against the panel: 80 pixels high,
    // below the panels there are.
    const QRect monitor = primaryMonitor();
    const int top = freeArea(monitor).top();
    auto panel = std::make_unique<XSession::TopPanel>(QRect(monitor.x(), top, monitor.width(), 80));
    QVERIFY(panel->window());
    QTRY_VERIFY(XSession::viewable(panel->window()));
    // Where window managers place new windows themselves, as panels move
    // back to their edge.
    XSession::xdotool({"windowmove", QString::number(panel->window()), QString::number(monitor.x()),
                       QString::number(top)});
    QTRY_VERIFY_WITH_TIMEOUT(freeArea(monitor).top() >= top + 80, XSession::windowManagerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(strip().topRight(), stripPlaceIn(freeArea(monitor)),
                              XSession::windowManagerTimeoutMs);
    shot("late-panel");
    for (const XSession::Panel &reserving : XSession::panels())
        QVERIFY(!reserving.geometry.intersects(strip()));

    // Gone again, it leaves the strip where it was at first.
    panel.reset();
    QTRY_COMPARE_WITH_TIMEOUT(freeArea(monitor).top(), top, XSession::windowManagerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(strip().topRight(), stripPlaceIn(freeArea(monitor)),
                              XSession::windowManagerTimeoutMs);
}

void DesktopTest::comesBackWhenTheScreenShrinks()
{
    if (!qEnvironmentVariableIsEmpty("KELVO_PRIMARY_MONITOR"))
        QSKIP("the screen is shrunk on a single monitor");
    // A lower resolution, through the X server's RandR, as a user chooses it.
    const QString output = XSession::run(QStringLiteral("xrandr"), {}).section('\n', 1, 1).section(' ', 0, 0);
    QVERIFY(!output.isEmpty());
    XSession::run(QStringLiteral("xrandr"), {"--newmode", "800x600", "40", "800", "840", "968", "1056",
                                             "600", "601", "605", "628"});
    XSession::run(QStringLiteral("xrandr"), {"--addmode", output, "800x600"});
    XSession::run(QStringLiteral("xrandr"), {"--output", output, "--mode", "800x600", "--fb", "800x600"});
    QTRY_COMPARE_WITH_TIMEOUT(primaryMonitor().size(), QSize(800, 600), XSession::windowManagerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(strip().topRight(), stripPlaceIn(freeArea(primaryMonitor())),
                              XSession::windowManagerTimeoutMs);
    QVERIFY(QRect(0, 0, 800, 600).contains(strip()));
    shot("smaller-screen");
}

void DesktopTest::onEveryWorkspace()
{
    const QRect before = strip();
    switchToWorkspace(2);
    // Switched once the window manager has hidden the first workspace's windows.
    QTRY_VERIFY_WITH_TIMEOUT(!XSession::viewable(m_typingWindow), XSession::windowManagerTimeoutMs);
    shot("workspace-2");
    QVERIFY(XSession::viewable(m_window));
    QCOMPARE(strip(), before);
    switchToWorkspace(1);
    QTRY_VERIFY(XSession::viewable(m_typingWindow));
    QVERIFY(XSession::viewable(m_window));
    QCOMPARE(strip(), before);

    // Where a desktop is larger than the screen (fvwm's pages), the
    // viewport moves the windows but not the strip.
    const QStringList desktopSize =
        XSession::run(QStringLiteral("xprop"), {"-root", "_NET_DESKTOP_GEOMETRY"}).section('=', 1).split(',');
    if (desktopSize.size() == 2 && desktopSize[0].trimmed().toInt() > primaryMonitor().right() + 1) {
        const int x = XSession::geometry(m_typingWindow).x();
        XSession::xdotool({"set_desktop_viewport", QString::number(primaryMonitor().width()), "0"});
        QTRY_VERIFY(XSession::geometry(m_typingWindow).x() < x);
        QTest::qWait(300);
        QVERIFY(XSession::viewable(m_window));
        QCOMPARE(strip(), before);
        XSession::xdotool({"set_desktop_viewport", "0", "0"});
        QTRY_COMPARE(XSession::geometry(m_typingWindow).x(), x);
    }
}

void DesktopTest::aboveARaisedWindow()
{
    verifyAboveARaisedTerminal(m_cover, QStringLiteral("kelvo-cover"), QStringLiteral("raised-window"));
}

void DesktopTest::aboveARaisedWindowAfterTheWindowManagerRestarts()
{
    // The harness says how a session restarts this desktop's window
    // manager: killed and started again, replaced, or asked to restart.
    const QString restart = qEnvironmentVariable("KELVO_WM_RESTART");
    if (restart.isEmpty())
        QSKIP("the harness gives no way to restart this window manager");
    QProcess restarting;
    restarting.setProcessChannelMode(QProcess::ForwardedChannels);
    restarting.start(QStringLiteral("bash"), {QStringLiteral("-c"), restart});
    QVERIFY(restarting.waitForFinished(40000));
    QCOMPARE(restarting.exitCode(), 0);
    QTest::qWait(1000);
    shot("window-manager-restarted");
    verifyAboveARaisedTerminal(m_laterCover, QStringLiteral("kelvo-later-cover"),
                               QStringLiteral("raised-after-restart"));
}

// A terminal opened over the strip and raised by a click on it lies below
// the strip, which keeps its size and stays outside any frame.
void DesktopTest::verifyAboveARaisedTerminal(QProcess &terminal, const QString &title,
                                             const QString &shotName)
{
    const QRect place = strip().adjusted(-100, -5, 100, 120);
    const unsigned long cover = startTerminal(terminal, title, place, {"sleep", "600"});
    QVERIFY(cover);
    // Where window managers place new windows themselves.
    XSession::xdotool({"windowmove", QString::number(cover), QString::number(place.x()),
                       QString::number(place.y())});
    QTest::qWait(300);
    const QRect covering = XSession::geometry(cover);
    clickOn({covering.left() + 20, covering.bottom() - 20});
    QTRY_COMPARE(XSession::focusWindow(), cover);
    QTest::qWait(500);
    shot(shotName);

    const std::vector<unsigned long> order = XSession::stackingOrder();
    const auto self = std::find(order.begin(), order.end(), m_window);
    const auto other = std::find(order.begin(), order.end(), XSession::topLevelOf(cover));
    QVERIFY(self != order.end() && other != order.end());
    QVERIFY2(self < other, "the raised window covers the strip");
    QVERIFY(XSession::geometry(XSession::topLevelOf(cover)).intersects(strip()));
    QCOMPARE(strip().size(), m_stripSize);
    QCOMPARE(XSession::topLevelOf(m_window), m_window);
}

QTEST_GUILESS_MAIN(DesktopTest)
#include "tst_desktop.moc"
