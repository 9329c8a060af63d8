// The built program on a real display: a second start leaves the running
// strip and tray icons alone, and of starts that race only one shows any.
#include "XSession.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

constexpr int waitMs = 10000;

// The program's windows as the X server lists them, geometry included.
QStringList programWindows()
{
    const QString tree = XSession::run("xwininfo", {"-root", "-tree"});
    QStringList windows;
    for (const QString &line : tree.split('\n')) {
        if (line.contains("\"kelvo-led\""))
            windows << line.trimmed();
    }
    windows.sort();
    return windows;
}

// The windows once the strip has reached its place: the icons come with the
// strip, and the window manager may move it a moment later.
QStringList settledProgramWindows()
{
    QStringList windows = programWindows();
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(500);
        const QStringList now = programWindows();
        if (now == windows)
            break;
        windows = now;
    }
    return windows;
}

bool endsWithZero(QProcess &process)
{
    return (process.state() == QProcess::NotRunning || process.waitForFinished(waitMs)) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A second instance says nothing, not even on its error output.
bool endsSilentlyWithZero(QProcess &process)
{
    return endsWithZero(process) && process.readAllStandardOutput().isEmpty() &&
           process.readAllStandardError().isEmpty();
}

} // namespace

class PrevInstanceDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondStartLeavesTheStripAlone_data();
    void secondStartLeavesTheStripAlone();
    void tenStartsAtOnceShowOneStrip();

private:
    QString program() const { return m_folder->filePath("kelvo-led"); }
    QProcess &start(const QStringList &arguments = {});

    std::unique_ptr<QTemporaryDir> m_folder;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void PrevInstanceDisplayTest::init()
{
    // The program keeps its settings beside itself: each case runs its own copy.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(KELVO_PROGRAM, program()));
    QVERIFY(QFile::setPermissions(program(), QFile::ReadOwner | QFile::ExeOwner));
}

void PrevInstanceDisplayTest::cleanup()
{
    for (const auto &process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
    m_processes.clear();
    QVERIFY(XSession::waitForTrayIcons(0));
}

QProcess &PrevInstanceDisplayTest::start(const QStringList &arguments)
{
    m_processes.push_back(std::make_unique<QProcess>());
    m_processes.back()->start(program(), arguments);
    return *m_processes.back();
}

// The first one ends the way the session ends it, with status 0.
void PrevInstanceDisplayTest::secondStartLeavesTheStripAlone_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("no argument") << QStringList{};
    QTest::addRow("an argument") << QStringList{"/tmp/some file"};
}

void PrevInstanceDisplayTest::secondStartLeavesTheStripAlone()
{
    QFETCH(QStringList, arguments);

    QProcess &first = start();
    QVERIFY(XSession::waitForTrayIcons(3, waitMs));
    const QStringList windows = settledProgramWindows();
    const std::vector<QPoint> icons = XSession::trayIcons();
    QVERIFY(!windows.isEmpty());

    QProcess &second = start(arguments);
    QVERIFY(endsSilentlyWithZero(second));

    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(programWindows(), windows);
    QCOMPARE(XSession::trayIcons(), icons);

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(endsWithZero(first));
}

void PrevInstanceDisplayTest::tenStartsAtOnceShowOneStrip()
{
    for (int i = 0; i < 10; ++i)
        start();

    const auto running = [&] {
        return std::count_if(m_processes.begin(), m_processes.end(), [](const auto &process) {
            return process->state() != QProcess::NotRunning;
        });
    };
    // The nine that ended did so before they could show anything.
    QTRY_COMPARE_WITH_TIMEOUT(running(), 1, waitMs);
    QVERIFY(XSession::waitForTrayIcons(3, waitMs));
    QCOMPARE(XSession::trayIcons().size(), size_t(3));

    for (const auto &process : m_processes) {
        if (process->state() == QProcess::NotRunning) {
            QVERIFY(endsSilentlyWithZero(*process));
        } else {
            ::kill(pid_t(process->processId()), SIGTERM);
            QVERIFY(endsWithZero(*process));
        }
    }
}

QTEST_GUILESS_MAIN(PrevInstanceDisplayTest)
#include "tst_previnstance_display.moc"
