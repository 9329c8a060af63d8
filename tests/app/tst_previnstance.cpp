// The single-instance guard seen from outside: processes that start, hand
// over their argument and end, or run as the one instance of their user.
// The helper behaves like the program's entry and reports what it receives;
// the program itself is started as a second instance.
#include "app/PrevInstance.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int waitMs = 10000;
constexpr uid_t otherUid = 65534;
// No X server runs there: only a start that never opens the display ends well.
const QString testDisplay = QStringLiteral(":4242");

enum class Program { Helper, KelvoLed };

// One started process and everything it printed so far.
class Started {
public:
    Started(Program program, const QString &runtimeDir, const QStringList &arguments,
            const QStringList &environment = {}, bool asOtherUser = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtimeDir);
        env.insert("DISPLAY", testDisplay);
        // Outside a Wayland session unless the test gives one.
        env.remove("WAYLAND_DISPLAY");
        for (const QString &entry : environment)
            env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        m_process.setProcessEnvironment(env);
        const QString path = program == Program::Helper ? KELVO_INSTANCE_HELPER : KELVO_PROGRAM;
        if (asOtherUser) {
            const QString id = QString::number(otherUid);
            m_process.start("setpriv",
                            QStringList{"--reuid=" + id, "--regid=" + id, "--clear-groups", path} +
                                arguments);
        } else {
            m_process.start(path, arguments);
        }
    }
    ~Started()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess &process() { return m_process; }

    QStringList lines()
    {
        m_output += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_output).split('\n', Qt::SkipEmptyParts);
    }

    bool waitForLine(const QString &line)
    {
        return QTest::qWaitFor([&] { return lines().contains(line); }, waitMs);
    }

    bool running() const { return m_process.state() == QProcess::Running; }

    // Ends a first instance the normal way: its standard input closes.
    bool endNormally()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(waitMs) &&
               m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// A second instance's whole life: it ends by itself, at once, with status 0,
// without a word.
#define VERIFY_ENDS_SILENTLY(started)                                                              \
    do {                                                                                           \
        QVERIFY((started).process().state() == QProcess::NotRunning ||                             \
                (started).process().waitForFinished(waitMs));                                      \
        QCOMPARE((started).process().exitStatus(), QProcess::NormalExit);                          \
        QCOMPARE((started).process().exitCode(), 0);                                               \
        QCOMPARE((started).process().readAllStandardOutput(), QByteArray());                       \
        QCOMPARE((started).process().readAllStandardError(), QByteArray());                        \
    } while (false)

// The socket of the Wayland session the test runs in, as a full path (the
// starts get runtime folders of their own); empty outside one.
QString waylandSocket()
{
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty() || name.startsWith('/'))
        return name;
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + '/' + name;
}

QString lockIn(const QTemporaryDir &dir)
{
    return dir.filePath("Kelvo LED " + testDisplay + ".lock");
}

QString socketIn(const QTemporaryDir &dir)
{
    return dir.filePath("Kelvo LED " + testDisplay + ".socket");
}

} // namespace

class PrevInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void instanceNameIsLoadedBeforeTheApplication();
    void secondStartHandsOverItsArgument_data();
    void secondStartHandsOverItsArgument();
    void secondStartDoesNotWaitForABusyInstance();
    void tenStartsAtOnceLeaveOne();
    void startAfterTheFirstEnded_data();
    void startAfterTheFirstEnded();
    void eachRuntimeFolderRunsOne();
    void eachDisplayRunsOne_data();
    void eachDisplayRunsOne();
    void oneWaylandSessionRunsOne_data();
    void oneWaylandSessionRunsOne();
    void deletedLockFileIsMadeAgain();
    void anotherUserRunsOneOfTheirOwn();
    void withoutALockEveryStartRuns();
};

// The helper runs the guard before it makes its application object; its lock
// and socket carry the name from the program's resources.
void PrevInstanceTest::instanceNameIsLoadedBeforeTheApplication()
{
    QCOMPARE(PrevInstance::LoadInstanceName(), QStringLiteral("Kelvo LED"));

    QTemporaryDir dir;
    Started first(Program::Helper, dir.path(), {});
    QVERIFY(first.waitForLine("first"));
    QVERIFY(QFileInfo::exists(lockIn(dir)));
    QVERIFY(QFileInfo(socketIn(dir)).exists());
}

void PrevInstanceTest::secondStartHandsOverItsArgument_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("received");

    QTest::addRow("no argument") << Program::Helper << QStringList{} << "";
    QTest::addRow("empty argument") << Program::Helper << QStringList{""} << "";
    QTest::addRow("path with blanks") << Program::Helper << QStringList{"/tmp/a b.txt"}
                                      << "/tmp/a b.txt";
    QTest::addRow("only the first of two") << Program::Helper << QStringList{"one", "two"}
                                           << "one";
    QTest::addRow("Korean") << Program::Helper << QStringList{"한글 텍스트"} << "한글 텍스트";
    QTest::addRow("looks like an option") << Program::Helper << QStringList{"--help"} << "--help";
    QTest::addRow("program, no argument") << Program::KelvoLed << QStringList{} << "";
    QTest::addRow("program, an argument") << Program::KelvoLed << QStringList{"/autostart"}
                                          << "/autostart";
    QTest::addRow("program, two arguments")
        << Program::KelvoLed << QStringList{"-a", "-b"} << "-a";
}

void PrevInstanceTest::secondStartHandsOverItsArgument()
{
    QFETCH(Program, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, received);

    QTemporaryDir dir;
    Started first(Program::Helper, dir.path(), {});
    QVERIFY(first.waitForLine("first"));

    // The program gets a display it cannot open: only a start that never
    // initialises its application object can end well with it.
    const QStringList noDisplay{"QT_QPA_PLATFORM=xcb"};
    Started second(program, dir.path(), arguments,
                   program == Program::KelvoLed ? noDisplay : QStringList{});
    VERIFY_ENDS_SILENTLY(second);

    QVERIFY(first.waitForLine("received:" + received));
    QCOMPARE(first.lines(), (QStringList{"first", "received:" + received}));
    QVERIFY(first.running());
    QVERIFY(first.endNormally());
}

// A first instance that reads nothing for a while (here: stopped) does not
// hold up second starts; their messages wait for it.
void PrevInstanceTest::secondStartDoesNotWaitForABusyInstance()
{
    QTemporaryDir dir;
    Started first(Program::Helper, dir.path(), {});
    QVERIFY(first.waitForLine("first"));
    QCOMPARE(::kill(pid_t(first.process().processId()), SIGSTOP), 0);

    std::vector<std::unique_ptr<Started>> seconds;
    for (const char *argument : {"a", "b", "c"})
        seconds.push_back(std::make_unique<Started>(Program::Helper, dir.path(),
                                                    QStringList{argument}));
    for (const auto &second : seconds)
        VERIFY_ENDS_SILENTLY(*second);

    QCOMPARE(::kill(pid_t(first.process().processId()), SIGCONT), 0);
    QTRY_COMPARE_WITH_TIMEOUT(first.lines().size(), 4, waitMs);
    QStringList got = first.lines();
    got.sort();
    QCOMPARE(got, (QStringList{"first", "received:a", "received:b", "received:c"}));
}

// Released together from a gate, ten starts race for the name; one wins and
// listens, the nine others end by themselves.
void PrevInstanceTest::tenStartsAtOnceLeaveOne()
{
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<Started>> starts;
        for (int i = 0; i < 10; ++i)
            starts.push_back(std::make_unique<Started>(Program::Helper, dir.path(), QStringList{},
                                                       QStringList{"KELVO_HELPER_GATE=1"}));
        for (const auto &start : starts)
            QVERIFY(start->process().waitForStarted(waitMs));
        for (const auto &start : starts)
            start->process().write("\n");

        const auto ended = [&] {
            return std::count_if(starts.begin(), starts.end(),
                                 [](const auto &start) { return !start->running(); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(ended(), 9, waitMs);
        const auto survivor = std::find_if(starts.begin(), starts.end(),
                                           [](const auto &start) { return start->running(); });
        QVERIFY(survivor != starts.end());
        for (const auto &start : starts) {
            if (start != *survivor)
                VERIFY_ENDS_SILENTLY(*start);
        }
        QVERIFY((*survivor)->waitForLine("first"));

        const QString argument = QStringLiteral("round %1").arg(round);
        Started later(Program::Helper, dir.path(), {argument});
        VERIFY_ENDS_SILENTLY(later);
        QVERIFY((*survivor)->waitForLine("received:" + argument));
        QCOMPARE(ended(), 9);
        QVERIFY((*survivor)->endNormally());
    }
}

void PrevInstanceTest::startAfterTheFirstEnded_data()
{
    QTest::addColumn<bool>("killed");
    QTest::addRow("ended normally") << false;
    QTest::addRow("killed with SIGKILL") << true;
}

void PrevInstanceTest::startAfterTheFirstEnded()
{
    QFETCH(bool, killed);

    QTemporaryDir dir;
    {
        Started gone(Program::Helper, dir.path(), {});
        QVERIFY(gone.waitForLine("first"));
        if (killed) {
            gone.process().kill();
            QVERIFY(gone.process().waitForFinished(waitMs));
            QCOMPARE(gone.process().exitStatus(), QProcess::CrashExit);
            // Its socket file stays behind for the next first instance.
            QVERIFY(QFileInfo(socketIn(dir)).exists());
        } else {
            QVERIFY(gone.endNormally());
        }
    }

    Started next(Program::Helper, dir.path(), {});
    QVERIFY(next.waitForLine("first"));
    Started second(Program::Helper, dir.path(), {"to the next one"});
    VERIFY_ENDS_SILENTLY(second);
    QVERIFY(next.waitForLine("received:to the next one"));
    QVERIFY(next.endNormally());
}

// Two users, as far as their session files go: each runtime folder has its
// own instance, and a second start reaches only its own.
void PrevInstanceTest::eachRuntimeFolderRunsOne()
{
    QTemporaryDir oneDir, otherDir;
    Started one(Program::Helper, oneDir.path(), {});
    Started other(Program::Helper, otherDir.path(), {});
    QVERIFY(one.waitForLine("first"));
    QVERIFY(other.waitForLine("first"));

    Started second(Program::Helper, oneDir.path(), {"for one"});
    VERIFY_ENDS_SILENTLY(second);
    QVERIFY(one.waitForLine("received:for one"));
    QCOMPARE(other.lines(), QStringList{"first"});
    QVERIFY(one.endNormally());
    QVERIFY(other.endNormally());
}

void PrevInstanceTest::eachDisplayRunsOne_data()
{
    QTest::addColumn<QString>("secondDisplay"); // its DISPLAY
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("sameDisplay");

    const QStringList plain{"hello"};
    QTest::addRow("the same") << testDisplay << plain << true;
    QTest::addRow("with a screen number") << testDisplay + ".0" << plain << true;
    QTest::addRow("unix transport") << "unix" + testDisplay << plain << true;
    QTest::addRow("another display") << ":4243" << plain << false;
    QTest::addRow("another host") << "otherhost" + testDisplay << plain << false;
    // The toolkit connects to the display of the command line, if it names one.
    QTest::addRow("-display names the same")
        << ":4243" << QStringList{"-display", testDisplay + ".0"} << true;
    QTest::addRow("--display names another")
        << testDisplay << QStringList{"--display", ":4243"} << false;
}

// The same user on a second X display (a second seat, a remote desktop)
// runs an instance of their own there.
void PrevInstanceTest::eachDisplayRunsOne()
{
    QFETCH(QString, secondDisplay);
    QFETCH(QStringList, arguments);
    QFETCH(bool, sameDisplay);

    QTemporaryDir dir;
    Started first(Program::Helper, dir.path(), {});
    QVERIFY(first.waitForLine("first"));
    Started second(Program::Helper, dir.path(), arguments, {"DISPLAY=" + secondDisplay});
    if (sameDisplay) {
        VERIFY_ENDS_SILENTLY(second);
        QVERIFY(first.waitForLine("received:" + arguments.first()));
    } else {
        QVERIFY(second.waitForLine("first"));
        QVERIFY(second.endNormally());
        QCOMPARE(first.lines(), QStringList{"first"});
    }
    QVERIFY(first.endNormally());
}

void PrevInstanceTest::oneWaylandSessionRunsOne_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QStringList>("environment"); // the second start's
    QTest::addColumn<bool>("sameSession");

    QTest::addRow("another X display") << Program::Helper << QStringList{"DISPLAY=:4243"} << true;
    QTest::addRow("no X display") << Program::Helper << QStringList{"DISPLAY="} << true;
    // It hands over before it would find its X display missing.
    QTest::addRow("program, an X display nobody serves")
        << Program::KelvoLed << QStringList{"DISPLAY=:4243"} << true;
    const QFileInfo socket(waylandSocket());
    QTest::addRow("the socket's path spelt otherwise")
        << Program::Helper
        << QStringList{"WAYLAND_DISPLAY=" + socket.path() + "/./" + socket.fileName()} << true;
    // Without the compositor a start is an X11 one, on the same display.
    QTest::addRow("outside the Wayland session")
        << Program::Helper << QStringList{"WAYLAND_DISPLAY="} << false;
}

// In a Wayland session the compositor is the session: every start in it
// finds the running instance, whatever X display it is given.
void PrevInstanceTest::oneWaylandSessionRunsOne()
{
    QFETCH(Program, program);
    QFETCH(QStringList, environment);
    QFETCH(bool, sameSession);
    const QString socket = waylandSocket();
    if (socket.isEmpty())
        QSKIP("no Wayland session: its own test runs this in one");

    QTemporaryDir dir;
    const QString session = "WAYLAND_DISPLAY=" + socket;
    Started first(Program::Helper, dir.path(), {}, {session});
    QVERIFY(first.waitForLine("first"));
    Started second(program, dir.path(), {"hello"}, QStringList{session} + environment);
    if (sameSession) {
        VERIFY_ENDS_SILENTLY(second);
        QVERIFY(first.waitForLine("received:hello"));
    } else {
        QVERIFY(second.waitForLine("first"));
        QVERIFY(second.endNormally());
        QCOMPARE(first.lines(), QStringList{"first"});
    }
    QVERIFY(first.endNormally());
}

// A cleaner of temporary files deletes the lock and the socket of a running
// instance: the next start still hands over and ends.
void PrevInstanceTest::deletedLockFileIsMadeAgain()
{
    QTemporaryDir dir;
    Started first(Program::Helper, dir.path(), {});
    QVERIFY(first.waitForLine("first"));
    QVERIFY(QFile::remove(lockIn(dir)));
    QVERIFY(QFile::remove(socketIn(dir)));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lockIn(dir)) && QFileInfo::exists(socketIn(dir)),
                             waitMs);

    Started second(Program::Helper, dir.path(), {"after the cleaner"});
    VERIFY_ENDS_SILENTLY(second);
    QVERIFY(first.waitForLine("received:after the cleaner"));
    QVERIFY(first.endNormally());
}

void PrevInstanceTest::anotherUserRunsOneOfTheirOwn()
{
    if (::geteuid() != 0)
        QSKIP("needs root to start a process as another user");
    QTemporaryDir ownDir, otherDir;
    QCOMPARE(::chown(QFile::encodeName(otherDir.path()).constData(), otherUid, otherUid), 0);

    Started own(Program::Helper, ownDir.path(), {});
    Started other(Program::Helper, otherDir.path(), {}, {}, true);
    QVERIFY(own.waitForLine("first"));
    QVERIFY(other.waitForLine("first"));

    Started otherSecond(Program::Helper, otherDir.path(), {"theirs"}, {}, true);
    VERIFY_ENDS_SILENTLY(otherSecond);
    Started ownSecond(Program::Helper, ownDir.path(), {"ours"});
    VERIFY_ENDS_SILENTLY(ownSecond);

    QVERIFY(other.waitForLine("received:theirs"));
    QVERIFY(own.waitForLine("received:ours"));
    QCOMPARE(own.lines(), (QStringList{"first", "received:ours"}));
    QCOMPARE(other.lines(), (QStringList{"first", "received:theirs"}));
    QVERIFY(own.endNormally());
    QVERIFY(other.endNormally());
}

// When the lock file cannot be made, a start cannot know about another one
// and runs as a first instance holding nothing.
void PrevInstanceTest::withoutALockEveryStartRuns()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkdir(lockIn(dir)));
    Started one(Program::Helper, dir.path(), {});
    Started two(Program::Helper, dir.path(), {});
    QVERIFY(one.waitForLine("first, holding nothing"));
    QVERIFY(two.waitForLine("first, holding nothing"));
    QVERIFY(one.endNormally());
    QVERIFY(two.endNormally());
}

QTEST_GUILESS_MAIN(PrevInstanceTest)
#include "tst_previnstance.moc"
