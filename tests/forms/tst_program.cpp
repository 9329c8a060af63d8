// The built program as a user runs it: ended by the session, started before
// any tray host, told to use another window system, started with no display
// at all or without its standard streams, started on a broken settings file
// or a language file that is too large.
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void sessionEndClosesLikeExit_data();
    void sessionEndClosesLikeExit();
    void trayHostAppearingLaterGetsTheIcons();
    void floodOfTrayHostAnnouncements();
    void otherWindowSystemsRunOnX11_data();
    void otherWindowSystemsRunOnX11();
    void unreachableDisplayIsAClearError_data();
    void unreachableDisplayIsAClearError();
    void closedStandardStreamsOpenOnNull_data();
    void closedStandardStreamsOpenOnNull();
    void brokenFileReportedWhileTheStartGoesOn();
    void endingWhileTheErrorBoxIsOpen_data();
    void endingWhileTheErrorBoxIsOpen();
    void languageFileSizes_data();
    void languageFileSizes();

private:
    QString copyOfProgram() const;
    void setEnvironment(const QString &platform, const QString &display);
    void endWithAndCheckTheFile(int signal);
    void startOnBrokenFile();
    void checkBrokenFileKept() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_program;
    QProcess m_trayer;
};

namespace {

const QByteArray brokenFile = "<Configuration><KelvoLDE><AlignType>1";
const QRect splashPlace((1024 - 189) / 2, (768 - 34) / 2, 189, 34);

// The program's visible windows, which all carry its title: its error
// boxes (dialogs) and the rest (the main window).
struct ProgramWindows {
    std::vector<unsigned long> boxes;
    std::vector<unsigned long> others;
};

ProgramWindows programWindows()
{
    QProcess search;
    // Finding nothing is an answer here, not a failure.
    search.start("xdotool", {"search", "--onlyvisible", "--name", "^Kelvo LED$"});
    search.waitForFinished();
    ProgramWindows windows;
    for (const QByteArray &line : search.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        const unsigned long window = line.toULong();
        const QString type = XSession::run("xprop", {"-id", QString::number(window), "_NET_WM_WINDOW_TYPE"});
        (type.contains("_NET_WM_WINDOW_TYPE_DIALOG") ? windows.boxes : windows.others).push_back(window);
    }
    return windows;
}

// The program's main window, the splash and then the strip; 0 while none is shown.
unsigned long programWindow()
{
    const std::vector<unsigned long> others = programWindows().others;
    return others.size() == 1 ? others.front() : 0;
}

} // namespace

void ProgramTest::init()
{
    // The program keeps its settings beside itself: each case runs its own copy.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(KELVO_PROGRAM, copyOfProgram()));
    QVERIFY(QFile::setPermissions(copyOfProgram(), QFile::ReadOwner | QFile::ExeOwner));
}

void ProgramTest::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

// The tray host that replaced the harness's one serves the later cases.
void ProgramTest::cleanupTestCase()
{
    if (m_trayer.state() != QProcess::NotRunning) {
        m_trayer.terminate();
        m_trayer.waitForFinished();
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
    endWithAndCheckTheFile(signal);
}

// A platform of "-" leaves QT_QPA_PLATFORM alone, a display of "-" unsets DISPLAY.
void ProgramTest::setEnvironment(const QString &platform, const QString &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (platform != "-")
        environment.insert("QT_QPA_PLATFORM", platform);
    if (display == "-")
        environment.remove("DISPLAY");
    else
        environment.insert("DISPLAY", display);
    if (platform.startsWith("wayland"))
        environment.insert("WAYLAND_DISPLAY", "wayland-0");
    m_program.setProcessEnvironment(environment);
}

// Ends the program as the session does and checks that it saved the
// settings on the way out, complete.
void ProgramTest::endWithAndCheckTheFile(int signal)
{
    ::kill(pid_t(m_program.processId()), signal);
    QVERIFY(m_program.waitForFinished(5000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    QVERIFY(XSession::waitForTrayIcons(0));

    QFile settings(m_folder->filePath("VuderAri.xml"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray bytes = settings.readAll();
    QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"), bytes.constData());
    QVERIFY2(bytes.endsWith("  </KelvoLDE>\r\n</Configuration>\r\n"), bytes.constData());
    QCOMPARE(bytes.count("\r\n"), 20);
}

// Any X client can announce a tray host, as often as it likes: the program
// keeps its icons and still ends at once when the session asks.
void ProgramTest::floodOfTrayHostAnnouncements()
{
    m_program.start(copyOfProgram());
    QVERIFY(m_program.waitForStarted());
    QVERIFY(XSession::waitForTrayIcons(3, 6000));
    bool sent = false;
    XSession::run(KELVO_MANAGER_FLOOD, {"10000"}, &sent);
    QVERIFY(sent);
    // Nothing marks the end of the program's work on the flood: time for it.
    QTest::qWait(1500);
    // The last re-adding may still be docking, and a tree read while the
    // tray's windows change can fail: asked again until the icons settle.
    QTRY_COMPARE_WITH_TIMEOUT(int(XSession::trayIcons().size()), 3, 5000);
    endWithAndCheckTheFile(SIGTERM);
}

void ProgramTest::otherWindowSystemsRunOnX11_data()
{
    const QString ours = qEnvironmentVariable("DISPLAY");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    // The rewriting of the toolkit's arguments has a table of its own; here
    // one choice from the environment and one from the command line, with
    // the display named on the command line only.
    QTest::addRow("QT_QPA_PLATFORM wayland, -display ours, DISPLAY elsewhere")
        << "wayland" << ":65432" << QStringList{"-display", ours};
    QTest::addRow("-platform xcb, then minimal")
        << "-" << ours << QStringList{"-platform", "xcb", "-platform", "minimal"};
}

// The strip and its icons on the X display, whatever the toolkit was told.
void ProgramTest::otherWindowSystemsRunOnX11()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    setEnvironment(platform, display);
    m_program.start(copyOfProgram(), arguments);
    QVERIFY(m_program.waitForStarted());
    QVERIFY2(XSession::waitForTrayIcons(3, 8000), m_program.readAllStandardError().constData());
    endWithAndCheckTheFile(SIGTERM);
}

void ProgramTest::unreachableDisplayIsAClearError_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString ours = qEnvironmentVariable("DISPLAY");
    const QString unset = "no X display: DISPLAY is not set";
    const QString noServer = "cannot open the X display \":65432\"";
    QTest::addRow("DISPLAY unset") << "-" << "-" << QStringList{} << unset;
    QTest::addRow("DISPLAY with no server") << "-" << ":65432" << QStringList{} << noServer;
    QTest::addRow("-display with no server")
        << "-" << ours << QStringList{"-display", ":65432"} << noServer;
    QTest::addRow("-platform offscreen, DISPLAY unset")
        << "-" << "-" << QStringList{"-platform", "offscreen"} << unset;
    QTest::addRow("Wayland only") << "wayland" << "-" << QStringList{} << unset;
}

void ProgramTest::unreachableDisplayIsAClearError()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    setEnvironment(platform, display);
    m_program.start(copyOfProgram(), arguments);
    QVERIFY(m_program.waitForFinished(5000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 1);
    const QByteArray said = m_program.readAllStandardError();
    QCOMPARE(said, "kelvo-led: " + message.toUtf8() + "\n");
    // Nothing was written beside the program.
    QVERIFY(!QFile::exists(m_folder->filePath("VuderAri.xml")));
}

void ProgramTest::closedStandardStreamsOpenOnNull_data()
{
    QTest::addColumn<QList<int>>("closed");
    QTest::addRow("input") << QList<int>{0};
    QTest::addRow("output") << QList<int>{1};
    QTest::addRow("error") << QList<int>{2};
    QTest::addRow("all three") << QList<int>{0, 1, 2};
}

void ProgramTest::closedStandardStreamsOpenOnNull()
{
    QFETCH(QList<int>, closed);
    // The toolkit's debug output: whatever took a closed stream's place gets it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_LOGGING_RULES", "qt.*=true");
    m_program.setProcessEnvironment(environment);
    m_program.setChildProcessModifier([closed] {
        for (int fd : closed)
            ::close(fd);
    });
    m_program.start(copyOfProgram());
    QVERIFY(m_program.waitForStarted());
    QVERIFY(XSession::waitForTrayIcons(3, 8000));
    for (int fd : closed) {
        const QString link = QString("/proc/%1/fd/%2").arg(m_program.processId()).arg(fd);
        QCOMPARE(QFile::symLinkTarget(link), QString("/dev/null"));
    }
    endWithAndCheckTheFile(SIGTERM);
}

void ProgramTest::trayHostAppearingLaterGetsTheIcons()
{
    XSession::stopHarnessTrayHost();
    QVERIFY(XSession::waitForTrayIcons(0));
    m_program.start(copyOfProgram());
    QVERIFY(m_program.waitForStarted());
    // Past the splash, with no tray to show the icons in: the strip at its place.
    unsigned long mainWindow = 0;
    QTRY_VERIFY_WITH_TIMEOUT((mainWindow = programWindow()) != 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(XSession::geometry(mainWindow) != splashPlace, 5000);
    QCOMPARE(XSession::geometry(mainWindow).top(), 10);
    QCOMPARE(m_program.state(), QProcess::Running);

    QVERIFY(XSession::startTrayHost(m_trayer));
    QVERIFY(XSession::waitForTrayIcons(3));
    // No event marks the end of the docking: a second's grace shows an icon
    // added twice or lost again.
    QTest::qWait(1000);
    QCOMPARE(int(XSession::trayIcons().size()), 3);
}

void ProgramTest::startOnBrokenFile()
{
    QFile settings(m_folder->filePath("VuderAri.xml"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(brokenFile);
    settings.close();
    m_program.start(copyOfProgram());
    QVERIFY(m_program.waitForStarted());
}

// What the user wrote is kept aside, as the box says.
void ProgramTest::checkBrokenFileKept() const
{
    QFile kept(m_folder->filePath("VuderAri.xml.broken"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), brokenFile);
}

void ProgramTest::brokenFileReportedWhileTheStartGoesOn()
{
    startOnBrokenFile();
    // The box and, beside it, the splash at the centre of the screen.
    QTRY_COMPARE_WITH_TIMEOUT(int(programWindows().boxes.size()), 1, 1500);
    ProgramWindows windows = programWindows();
    QCOMPARE(int(windows.others.size()), 1);
    const unsigned long mainWindow = windows.others.front();
    QCOMPARE(XSession::geometry(mainWindow), splashPlace);

    // Two seconds on, the strip at its place and the icons, the box still open.
    QVERIFY(XSession::waitForTrayIcons(3, 4000));
    QCOMPARE(int(programWindows().boxes.size()), 1);
    const QRect strip = XSession::geometry(mainWindow);
    QCOMPARE(strip.top(), 10);
    QCOMPARE(strip.right() + 1, 1024 - 60);

    // OK closes the box; the strip stays where it is.
    const QString box = QString::number(programWindows().boxes.front());
    XSession::xdotool({"windowactivate", "--sync", box, "key", "--clearmodifiers", "Return"});
    QTRY_VERIFY_WITH_TIMEOUT(programWindows().boxes.empty(), 3000);
    // A move would come unasked, with nothing to wait for: half a second for it.
    QTest::qWait(500);
    QCOMPARE(XSession::geometry(mainWindow), strip);
    endWithAndCheckTheFile(SIGTERM);
    checkBrokenFileKept();
}

void ProgramTest::endingWhileTheErrorBoxIsOpen_data()
{
    QTest::addColumn<bool>("afterSplash");
    QTest::addRow("during the splash") << false;
    QTest::addRow("after the splash") << true;
}

void ProgramTest::endingWhileTheErrorBoxIsOpen()
{
    QFETCH(bool, afterSplash);
    startOnBrokenFile();
    QTRY_COMPARE_WITH_TIMEOUT(int(programWindows().boxes.size()), 1, 1500);
    if (afterSplash)
        QVERIFY(XSession::waitForTrayIcons(3, 4000));
    endWithAndCheckTheFile(SIGTERM);
    checkBrokenFileKept();
}

void ProgramTest::languageFileSizes_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sparse");
    const qint64 limit = 1024 * 1024;
    QTest::addRow("at the limit") << limit << false;
    QTest::addRow("200 MB") << qint64(200) * 1000 * 1000 << false;
    QTest::addRow("700 MB, sparse") << qint64(700) * 1000 * 1000 << true;
    QTest::addRow("a named pipe") << qint64(-1) << false;
}

// The program in English with its English.dat of that size: one box for a
// file over the limit, none otherwise, and never the file in memory.
void ProgramTest::languageFileSizes()
{
    QFETCH(qint64, size);
    QFETCH(bool, sparse);
    QVERIFY(QDir(m_folder->path()).mkdir("Language"));
    const QString path = m_folder->filePath("Language/English.dat");
    if (size < 0) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (sparse) {
            QVERIFY(file.resize(size));
        } else {
            const QByteArray blanks(1 << 20, '\n');
            for (qint64 left = size; left > 0; left -= blanks.size())
                QVERIFY(file.write(blanks.constData(), std::min<qint64>(left, blanks.size())) > 0);
        }
    }
    QFile settings(m_folder->filePath("VuderAri.xml"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(
        "<Configuration><KelvoLDE><Language>English</Language></KelvoLDE></Configuration>");
    settings.close();

    m_program.start(copyOfProgram());
    QVERIFY(m_program.waitForStarted());
    QVERIFY(XSession::waitForTrayIcons(3, 6000));
    const int boxes = size > 1024 * 1024 ? 1 : 0;
    QTRY_COMPARE_WITH_TIMEOUT(int(programWindows().boxes.size()), boxes, 1500);

    // The most memory the program has held.
    QFile status(QString("/proc/%1/status").arg(m_program.processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    qint64 peakKb = -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            peakKb = line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    qInfo("peak memory %lld MB", peakKb / 1024);
    QVERIFY2(peakKb > 0 && peakKb < 100 * 1024, qPrintable(QString("peak %1 kB").arg(peakKb)));

    ::kill(pid_t(m_program.processId()), SIGTERM);
    QVERIFY(m_program.waitForFinished(5000));
    QCOMPARE(m_program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
