// The built program as a user runs it: ended by the session, started before
// any tray host, started with no display at all.
#include "XSession.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sessionEndClosesLikeExit_data();
    void sessionEndClosesLikeExit();
    void trayHostAppearingLaterGetsTheIcons();
    void noDisplayIsAClearError();

private:
    QString copyOfProgram() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_program;
    QProcess m_trayer;
};

void ProgramTest::init()
{
    // The program keeps its settings beside itself: each case runs its own copy.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(KELVO_PROGRAM, copyOfProgram()));
    QVERIFY(QFile::setPermissions(copyOfProgram(), QFile::ReadOwner | QFile::ExeOwner));
}

void ProgramTest::cleanup()
{
    for (QProcess *process : {&m_program, &m_trayer}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

QString ProgramTest::copyOfProgram() const
{
    return m_folder->filePath("kelvo-led");
}

void ProgramTest::sessionEndClosesLikeExit_data()
{
    QTest::addColumn<int>("signal");
    QTest::addRow("SIGTERM") << SIGTERM;
    QTest::addRow("SIGINT") << SIGINT;
    QTest::addRow("SIGHUP") << SIGHUP;
}

void ProgramTest::sessionEndClosesLikeExit()
{
    QFETCH(int, signal);
    m_program.start(copyOfProgram());
    QVERIFY(m_program.waitForStarted());
    QVERIFY(XSession::waitForTrayIcons(3, 6000));

    ::kill(pid_t(m_program.processId()), signal);
    QVERIFY(m_program.waitForFinished(5000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    QVERIFY(XSession::waitForTrayIcons(0));

    // The settings were saved on the way out, complete.
    QFile settings(m_folder->filePath("VuderAri.xml"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray bytes = settings.readAll();
    QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"), bytes.constData());
    QVERIFY2(bytes.endsWith("  </KelvoLDE>\r\n</Configuration>\r\n"), bytes.constData());
    QCOMPARE(bytes.count("\r\n"), 20);
}

void ProgramTest::trayHostAppearingLaterGetsTheIcons()
{
    XSession::stopHarnessTrayHost();
    QVERIFY(XSession::waitForTrayIcons(0));
    m_program.start(copyOfProgram());
    QVERIFY(m_program.waitForStarted());
    // Past the splash, with no tray to show the icons in.
    QTest::qWait(3000);
    QCOMPARE(m_program.state(), QProcess::Running);

    QVERIFY(XSession::startTrayHost(m_trayer));
    QVERIFY(XSession::waitForTrayIcons(3));
    QTest::qWait(1000);
    QCOMPARE(int(XSession::trayIcons().size()), 3);
}

void ProgramTest::noDisplayIsAClearError()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    m_program.setProcessEnvironment(environment);
    m_program.start(copyOfProgram());
    QVERIFY(m_program.waitForFinished(5000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 1);
    const QByteArray said = m_program.readAllStandardError();
    QVERIFY2(said.contains("X display"), said.constData());
    // Nothing was written beside the program.
    QVERIFY(!QFile::exists(m_folder->filePath("VuderAri.xml")));
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
