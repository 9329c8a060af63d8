// The tray host watcher on a real X server: a restarted tray host is
// announced once.
#include "XSession.h"

#include "platform/x11/X11TrayHostWatcher.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Signal 0 delivers nothing and only tests whether the process can be signalled, so exit code 0
// means it is still there. The error output is dropped because a vanished PID is an expected
// answer here.
bool processRuns(const QString &pid)
{
    QProcess kill;
    kill.setStandardErrorFile(QProcess::nullDevice());
    kill.start(QStringLiteral("kill"), {QStringLiteral("-0"), pid});
    return kill.waitForFinished() && kill.exitCode() == 0;
}

// Stops a process this test started, by its PID.
struct OwnProcess {
    // The destructor also runs when a failed check returns early from the test, so the tray host
    // does not outlive it. It asks the process to end and waits up to five seconds.
    QProcess process;
    ~OwnProcess()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
};

} // namespace

// Each test makes its own watcher and attaches the spy before causing any announcement, so the
// counts start at zero. Waiting with QTRY_COMPARE or qWait keeps the event loop running, which
// lets signals arrive meanwhile.
class X11TrayHostWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void announcesRestartedTrayHostOnce();
    void burstIsAnnouncedOnce();
    void endlessFloodIsStillAnnounced();
};

void X11TrayHostWatcherTest::announcesRestartedTrayHostOnce()
{
    const QString pid = qEnvironmentVariable("KELVO_TRAYER_PID");
    QVERIFY2(!pid.isEmpty(), "needs the tray host the display harness started");
    X11TrayHostWatcher watcher;
    QSignalSpy created(&watcher, &TrayHostWatcher::trayHostCreated);

    QVERIFY(XSession::run(QStringLiteral("kill"), {pid}).isEmpty());
    QTRY_VERIFY(!processRuns(pid));
    // Leaves time for a wrong signal: the old host going away must not count as a new one.
    QTest::qWait(300);
    QCOMPARE(created.count(), 0);

    OwnProcess trayer;
    trayer.process.start(QStringLiteral("trayer"),
                         {QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--edge"),
                          QStringLiteral("bottom"), QStringLiteral("--align"),
                          QStringLiteral("right"), QStringLiteral("--widthtype"),
                          QStringLiteral("request")});
    QVERIFY(trayer.process.waitForStarted());
    QTRY_COMPARE(created.count(), 1);
    // The count has already reached 1; this wait would expose a second signal for the same start.
    QTest::qWait(300);
    QCOMPARE(created.count(), 1);
}

namespace {

void flood(int announcements)
{
    bool sent = false;
    XSession::run(QStringLiteral(KELVO_MANAGER_FLOOD), {QString::number(announcements)}, &sent);
    QVERIFY(sent);
}

} // namespace

void X11TrayHostWatcherTest::burstIsAnnouncedOnce()
{
    X11TrayHostWatcher watcher;
    QSignalSpy created(&watcher, &TrayHostWatcher::trayHostCreated);
    // The second round shows that the watcher reports again after a burst, so the total must go
    // from 1 to 2, not stay at 1.
    for (int burst = 1; burst <= 2; ++burst) {
        flood(10000);
        QTRY_COMPARE(created.count(), burst);
        QTest::qWait(500);
        QCOMPARE(created.count(), burst);
    }
}

// Announcements that never stop for long are still told, now and then.
void X11TrayHostWatcherTest::endlessFloodIsStillAnnounced()
{
    X11TrayHostWatcher watcher;
    QSignalSpy created(&watcher, &TrayHostWatcher::trayHostCreated);
    QElapsedTimer flooding;
    flooding.start();
    // Ends at the first signal or after three seconds. The floods come only about 50 ms apart, so
    // a watcher that held its signal back until a long silence could reach the limit with nothing
    // announced.
    while (flooding.elapsed() < 3000 && created.isEmpty()) {
        flood(100);
        QTest::qWait(50);
    }
    QVERIFY(!created.isEmpty());
}

QTEST_MAIN(X11TrayHostWatcherTest)
#include "tst_x11trayhostwatcher.moc"
