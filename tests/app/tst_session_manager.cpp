// The built program under a real XSMP session manager: it saves whenever the
// manager asks for the data, and ends only when the session ends.
#include "XSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built program against a session manager process and checks, for each data row, what a
// save command leaves on disk and whether the program then ends. init() starts the manager first,
// because the address it prints has to be in the program's environment. The test itself starts the
// program, sends commands with tell() and follows the manager's answers with waitForEvent(). Both
// processes are members reused by every row, so cleanup() ends them before the next init().
class SessionManagerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savesAndEndsOnlyWithTheSession_data();
    void savesAndEndsOnlyWithTheSession();

private:
    bool waitForEvent(const QByteArray &event, int timeoutMs = 5000);
    void tell(const QByteArray &command);
    QString settingsFile() const { return m_folder->filePath("VuderAri.xml"); }

    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_manager;
    QProcess m_program;
    // What waitForEvent() has read since init(), each line followed by a space, shown when a check
    // fails.
    QByteArray m_heard;
};

void SessionManagerTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    const QString program = m_folder->filePath("kelvo-led");
    QVERIFY(QFile::copy(KELVO_PROGRAM, program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    m_heard.clear();

    // No ICE authority file: manager and program meet without cookies.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ICEAUTHORITY", m_folder->filePath("iceauthority"));
    m_manager.setProcessEnvironment(environment);
    m_manager.start(KELVO_XSMP_MANAGER);
    QVERIFY(m_manager.waitForStarted());
    QVERIFY(m_manager.waitForReadyRead(5000));
    // The first line printed must be the address. The prefix is 16 characters long, so mid(16)
    // below turns "SESSION_MANAGER=local/x" into "local/x".
    const QByteArray address = m_manager.readLine().trimmed();
    QVERIFY2(address.startsWith("SESSION_MANAGER="), address.constData());

    environment.insert("SESSION_MANAGER", QString::fromLocal8Bit(address.mid(16)));
    m_program.setProcessEnvironment(environment);
    // Only prepared here: the test starts it once the manager is known to be listening.
    m_program.setProgram(program);
}

void SessionManagerTest::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
    // The end of its input ends the manager, which removes its sockets; a
    // kill would leave them behind.
    m_manager.closeWriteChannel();
    if (!m_manager.waitForFinished(3000)) {
        m_manager.kill();
        m_manager.waitForFinished();
    }
}

// Lines before the wanted one are consumed, so events have to be awaited in the order they come;
// later lines stay buffered for the next call. The whole line must match, and the timeout covers
// the whole call, not each line.
bool SessionManagerTest::waitForEvent(const QByteArray &event, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (m_manager.canReadLine()) {
            const QByteArray line = m_manager.readLine().trimmed();
            m_heard += line + ' ';
            if (line == event)
                return true;
        }
        if (deadline.hasExpired() || !m_manager.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
}

void SessionManagerTest::tell(const QByteArray &command)
{
    // The manager reads its commands line by line, so the newline completes one.
    m_manager.write(command + '\n');
    QVERIFY(m_manager.waitForBytesWritten());
}

void SessionManagerTest::savesAndEndsOnlyWithTheSession_data()
{
    // An empty "then" sends no second command; "ends" is true only for the row whose log-out is
    // carried through.
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<QByteArray>("then");
    QTest::addColumn<bool>("ends");
    QTest::addRow("checkpoint") << QByteArray("checkpoint") << QByteArray() << false;
    QTest::addRow("global checkpoint") << QByteArray("global") << QByteArray() << false;
    QTest::addRow("log-out cancelled") << QByteArray("shutdown") << QByteArray("cancel") << false;
    QTest::addRow("log-out") << QByteArray("shutdown") << QByteArray("die") << true;
}

void SessionManagerTest::savesAndEndsOnlyWithTheSession()
{
    QFETCH(QByteArray, save);
    QFETCH(QByteArray, then);
    QFETCH(bool, ends);
    m_program.start();
    QVERIFY(m_program.waitForStarted());
    QVERIFY2(waitForEvent("registered"), m_heard.constData());
    QVERIFY(XSession::waitForTrayIcons(3, 8000));
    // The manager's first save of a new client asks for no data.
    QVERIFY(!QFile::exists(settingsFile()));

    tell(save);
    // A "save-done 0" would be skipped as another event and end in the timeout.
    QVERIFY2(waitForEvent("save-done 1"), m_heard.constData());
    QFile settings(settingsFile());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray bytes = settings.readAll();
    // The closing tags at the very end show that the file was written to its end.
    QVERIFY2(bytes.endsWith("  </KelvoLDE>\r\n</Configuration>\r\n"), bytes.constData());
    QCOMPARE(bytes.count("\r\n"), 20);

    if (!then.isEmpty())
        tell(then);
    if (ends) {
        // No signal is sent on this path: the program has to leave by itself.
        QVERIFY(m_program.waitForFinished(5000));
        QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program.exitCode(), 0);
        QVERIFY(XSession::waitForTrayIcons(0));
        QVERIFY2(waitForEvent("closed"), m_heard.constData());
        return;
    }
    // The session goes on, and so does the program, strip and icons.
    QTest::qWait(1500);
    QCOMPARE(m_program.state(), QProcess::Running);
    QCOMPARE(int(XSession::trayIcons().size()), 3);
    m_program.terminate();
    QVERIFY(m_program.waitForFinished(5000));
    QCOMPARE(m_program.exitCode(), 0);
}

// The test process opens no window of its own, so it needs an event loop but no GUI application.
QTEST_GUILESS_MAIN(SessionManagerTest)
#include "tst_session_manager.moc"
