// The backend as a whole: createPlatform, the primary screen's size as other
// clients see it, and the program's own path, also before the application
// object exists.
#include "XSession.h"

#include "platform/Platform.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWindow>
#include <QtTest>

namespace {

QString pathBeforeApplication;

} // namespace

class X11PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void createsEveryService();
    void primaryScreenIsTheWholeScreen();
    void barTheWindowManagerDoesNotListReserves_data();
    void barTheWindowManagerDoesNotListReserves();
    void programPathIsThisProgram();
};

void X11PlatformTest::createsEveryService()
{
    const std::unique_ptr<Platform> platform = chooseBackend()->createPlatform();
    QVERIFY(platform->keyboard);
    QVERIFY(platform->windows);
    QVERIFY(platform->screen);
    // XEmbed's tray host and StatusNotifierItem's.
    QCOMPARE(platform->trayHosts.size(), size_t(2));
    for (const auto &trayHost : platform->trayHosts)
        QVERIFY(trayHost);
    QVERIFY(platform->shell);
}

void X11PlatformTest::primaryScreenIsTheWholeScreen()
{
    // "  dimensions:    1024x768 pixels (271x203 millimeters)"
    const QRegularExpression dimensions(QStringLiteral(R"(dimensions:\s+(\d+)x(\d+) pixels)"));
    const auto match = dimensions.match(XSession::run(QStringLiteral("xdpyinfo"), {}));
    QVERIFY(match.hasMatch());
    const QSize expected(match.captured(1).toInt(), match.captured(2).toInt());

    const std::unique_ptr<Platform> platform = chooseBackend()->createPlatform();
    QCOMPARE(platform->screen->primaryScreenGeometry(), QRect(QPoint(0, 0), expected));
    // No panel on this display: the work area is the whole screen.
    QCOMPARE(platform->screen->primaryWorkArea(), QRect(QPoint(0, 0), expected));
}

void X11PlatformTest::barTheWindowManagerDoesNotListReserves_data()
{
    QTest::addColumn<bool>("barFirst");
    QTest::addRow("bar there before the program looks") << true;
    QTest::addRow("bar come after the program looked") << false;
}

// A bar that bypasses the window manager (and so is in no client list, and
// not in the window manager's work area) still takes the top of the screen
// while it is shown, whether it came before the backend first looked or
// after.
void X11PlatformTest::barTheWindowManagerDoesNotListReserves()
{
    QFETCH(bool, barFirst);
    QWindow bar;
    bar.setFlags(Qt::Window | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint);
    bar.setGeometry(0, 0, 400, 30);
    const auto showBar = [&bar] {
        bar.show();
        QTRY_VERIFY(XSession::viewable(bar.winId()));
        XSession::run(QStringLiteral("xprop"),
                      {"-id", QString::number(bar.winId()), "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set",
                       "_NET_WM_STRUT_PARTIAL", "0, 0, 30, 0, 0, 0, 0, 0, 0, 399, 0, 0"});
    };
    if (barFirst)
        showBar();
    const std::unique_ptr<Platform> platform = chooseBackend()->createPlatform();
    const QRect whole = platform->screen->primaryScreenGeometry();
    int told = 0;
    platform->screen->watchChanges([&told] { ++told; });
    if (!barFirst) {
        QCOMPARE(platform->screen->primaryWorkArea(), whole);
        showBar();
        QTRY_VERIFY(told > 0);
    }
    QTRY_COMPARE(platform->screen->primaryWorkArea(), whole.adjusted(0, 30, 0, 0));

    // Hidden, it reserves nothing.
    told = 0;
    bar.hide();
    QTRY_VERIFY(told > 0);
    QTRY_COMPARE(platform->screen->primaryWorkArea(), whole);
}

void X11PlatformTest::programPathIsThisProgram()
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    QCOMPARE(pathBeforeApplication, self);
    QCOMPARE(chooseBackend()->programFilePath(), self);
    QCOMPARE(chooseBackend()->programFolder(), QFileInfo(self).absolutePath());
}

int main(int argc, char **argv)
{
    pathBeforeApplication = chooseBackend()->programFilePath();
    QGuiApplication app(argc, argv);
    X11PlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11platform.moc"
