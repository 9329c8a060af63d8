// The per-user lock and message channel of the single-instance guard: the
// private runtime folder, the exclusive claim, and a listener that only the
// same user reaches and that no sender can stall.
#include "platform/posix/InstanceListener.h"
#include "platform/posix/LocalSocket.h"
#include "platform/posix/MessageFrame.h"
#include "platform/posix/PosixSingleInstance.h"
#include "platform/posix/RuntimeFolder.h"
#include "platform/x11/DisplayIdentity.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

// The guard names its files after this: "Kelvo LED.lock" and "Kelvo LED.socket".
const QString name = QStringLiteral("Kelvo LED");
// Used only where the tests run as root, since no one else may become another user or give files
// away.
constexpr uid_t otherUid = 65534;
constexpr gid_t otherGid = 65534;

QByteArray path(const QTemporaryDir &dir, const char *entry = nullptr)
{
    const QByteArray folder = QFile::encodeName(dir.path());
    return entry ? folder + '/' + entry : folder;
}

// Uses lstat, so a symlink is reported as itself and not as its target. A missing file gives 0,
// which is neither a regular file nor a socket, so the result can be polled while a file is being
// made.
mode_t modeOf(const QByteArray &file)
{
    struct stat info {};
    return ::lstat(file.constData(), &info) == 0 ? info.st_mode : 0;
}

// The first argument of messageReceived holds the message bytes.
QStringList texts(const QSignalSpy &spy)
{
    QStringList result;
    for (const auto &arguments : spy)
        result << QString::fromUtf8(arguments.at(0).toByteArray());
    return result;
}

// True once the other end closed the connection; reads and drops whatever
// came before.
bool closedByPeer(int fd)
{
    char buffer[256];
    for (;;) {
        // MSG_DONTWAIT makes an open but quiet connection return at once with an error, which ends
        // the loop with false. A reset counts as closed too, because a peer that closes with
        // unread data may cause one instead of a plain end of stream.
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno == ECONNRESET))
            return true;
        if (got < 0)
            return false;
    }
}

// Runs `job` in a child process with another user's ids and returns its exit
// code, keeping this process's event loop going meanwhile.
int runAsOtherUser(const std::function<int()> &job)
{
    // The child leaves through _exit() on each path. A normal exit would run destructors and exit
    // handlers copied from this process, and could delete the temporary folder under the running
    // test.
    const pid_t child = ::fork();
    if (child == 0) {
        // The user id goes last: once it is given up, the process may no longer change its groups.
        // Exit code 100 keeps a failure here apart from the job's own codes.
        if (::setgroups(0, nullptr) != 0 || ::setgid(otherGid) != 0 || ::setuid(otherUid) != 0)
            ::_exit(100);
        ::_exit(job());
    }
    int status = 0;
    // A blocking waitpid() would deadlock, because the holder that must answer the child lives in
    // this process and needs its event loop.
    const bool ended = QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                                       20000);
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        // Stands for a child that ran out of time; below, one ended by a signal gives the same
        // value.
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void runtimeFolder_data();
    void runtimeFolder();
    void displayIdentity_data();
    void displayIdentity();
    void claimIsExclusive();
    void deletedFilesAreMadeAgain_data();
    void deletedFilesAreMadeAgain();
    void filesAreOpenToTheOwnerOnly();
    void nameBecomesOneFileName_data();
    void nameBecomesOneFileName();
    void unavailableLock_data();
    void unavailableLock();
    void messageReachesHolder_data();
    void messageReachesHolder();
    void messagesWaitForTheEventLoop();
    void staleSocketIsReplaced();
    void otherUserIsRefused();
    void senderTalksOnlyToItsOwnUser();
    void silentFloodPushesOutTheOldest();
    void slowAndOversizedSendersAreCut_data();
    void slowAndOversizedSendersAreCut();
};

// What lies at a candidate path before the folder is chosen.
enum class Setup { Missing, Private, OpenToOthers, OwnedByOther, SymlinkToPrivate };
// Which candidate the test expects to win; None means that no folder is returned at all.
enum class Chosen { Xdg, Temporary, Home, None };

namespace {

// Makes `entry` in `base` the way `setup` says; returns its path.
QByteArray prepare(const QTemporaryDir &base, const QByteArray &entry, Setup setup)
{
    const QByteArray target = path(base, entry.constData());
    switch (setup) {
    // The path is returned although nothing exists there, so an empty result is left to mean that
    // the preparation itself failed.
    case Setup::Missing:
        break;
    case Setup::Private:
        ::mkdir(target.constData(), 0700);
        break;
    // The mode is set by a separate chmod because the umask trims the one given to mkdir: 0777
    // under a umask of 022 would become 0755.
    case Setup::OpenToOthers:
        ::mkdir(target.constData(), 0700);
        ::chmod(target.constData(), 0777);
        break;
    case Setup::OwnedByOther:
        ::mkdir(target.constData(), 0700);
        if (::chown(target.constData(), otherUid, otherGid) != 0)
            return {};
        break;
    // The target is itself a good private folder, so only the link can be the reason for a
    // refusal.
    case Setup::SymlinkToPrivate: {
        const QByteArray real = target + "-real";
        ::mkdir(real.constData(), 0700);
        if (::symlink(real.constData(), target.constData()) != 0)
            return {};
        break;
    }
    }
    return target;
}

} // namespace

void SingleInstanceTest::runtimeFolder_data()
{
    QTest::addColumn<bool>("xdgSet");
    QTest::addColumn<Setup>("xdg");
    QTest::addColumn<Setup>("temporary");
    QTest::addColumn<Setup>("home");
    QTest::addColumn<Chosen>("expected");

    // The candidates are tried in the order of the arguments: XDG, temporary, home. Each row
    // spoils the ones before the expected winner. The name goes through "%s" because addRow()
    // takes a format string.
    const auto row = [](const char *name, bool xdgSet, Setup xdg, Setup temporary, Setup home,
                        Chosen expected) {
        QTest::addRow("%s", name) << xdgSet << xdg << temporary << home << expected;
    };
    using enum Setup;
    row("private XDG folder", true, Private, Missing, Missing, Chosen::Xdg);
    row("XDG unset, temporary folder made", false, Missing, Missing, Missing, Chosen::Temporary);
    row("XDG unset, own temporary folder kept", false, Missing, Private, Missing,
        Chosen::Temporary);
    // A missing XDG folder is not made, unlike the temporary and the home one; the choice moves
    // on.
    row("XDG folder missing", true, Missing, Missing, Missing, Chosen::Temporary);
    row("XDG folder open to others", true, OpenToOthers, Missing, Missing, Chosen::Temporary);
    row("XDG folder a symlink", true, SymlinkToPrivate, Missing, Missing, Chosen::Temporary);
    row("temporary folder open to others, home made", false, Missing, OpenToOthers, Missing,
        Chosen::Home);
    row("temporary folder a symlink, own home kept", false, Missing, SymlinkToPrivate, Private,
        Chosen::Home);
    // When each candidate is refused, the answer is no folder, not the least bad one.
    row("home folder open to others too", false, Missing, OpenToOthers, OpenToOthers,
        Chosen::None);
    row("home folder a symlink too", false, Missing, OpenToOthers, SymlinkToPrivate,
        Chosen::None);
    // Only root can give a folder to another user, so these rows exist only then.
    if (::geteuid() == 0) {
        row("XDG folder of another user", true, OwnedByOther, Missing, Missing,
            Chosen::Temporary);
        // Another user who takes /tmp/kelvo-led-<uid> first no longer leaves us unguarded.
        row("temporary folder planted by another user", false, Missing, OwnedByOther, Missing,
            Chosen::Home);
    }
}

void SingleInstanceTest::runtimeFolder()
{
    QFETCH(bool, xdgSet);
    QFETCH(Setup, xdg);
    QFETCH(Setup, temporary);
    QFETCH(Setup, home);
    QFETCH(Chosen, expected);

    QTemporaryDir base;
    QVERIFY(base.isValid());
    QVERIFY(QDir(base.path()).mkpath("tmp"));
    const QByteArray xdgPath = prepare(base, "xdg", xdg);
    // The name carries the effective user id, for example kelvo-led-1000, so users who share the
    // temporary folder do not meet on one path.
    const QByteArray temporaryPath =
        prepare(base, "tmp/kelvo-led-" + QByteArray::number(::geteuid()), temporary);
    // The cache folder in the home is made too when it is missing.
    const QByteArray homeBase = path(base, "home/.cache");
    // For a missing home folder the .cache level is left out as well, so both levels have to be
    // made.
    QVERIFY(QDir(base.path()).mkpath(home == Setup::Missing ? "home" : "home/.cache"));
    // The slash of the host name "my/host" is written as %2F; unescaped it would name a folder
    // inside another one.
    const QByteArray homePath = prepare(base, "home/.cache/kelvo-led-my%2Fhost", home);
    QVERIFY(!xdgPath.isEmpty() && !temporaryPath.isEmpty() && !homePath.isEmpty());

    // An empty XDG path stands for the unset variable.
    const auto chosen = privateRuntimeFolder(
        {xdgSet ? xdgPath : QByteArray(), path(base, "tmp"), homeBase, "my/host"});

    // There is no entry for None, and at() would throw for it, hence the separate branch.
    const std::map<Chosen, QByteArray> paths{
        {Chosen::Xdg, xdgPath}, {Chosen::Temporary, temporaryPath}, {Chosen::Home, homePath}};
    if (expected == Chosen::None) {
        QCOMPARE(chosen, std::nullopt);
    } else {
        QCOMPARE(chosen, std::optional(paths.at(expected)));
        // The mask 07777 keeps the set-id and sticky bits in the comparison, so the mode must be
        // 0700 exactly, whether the folder was made or found.
        QCOMPARE(modeOf(*chosen) & 07777, mode_t(0700));
    }
}

void SingleInstanceTest::displayIdentity_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("identity");

    QTest::addRow("local") << QByteArray(":0") << QByteArray(":0");
    // The screen number is dropped, because screens of one display share one program instance.
    QTest::addRow("with a screen") << QByteArray(":0.0") << QByteArray(":0");
    // "unix:0" and ":0" reach the same local display, so they must give the same identity.
    QTest::addRow("unix transport") << QByteArray("unix:0") << QByteArray(":0");
    QTest::addRow("unix transport and screen") << QByteArray("unix:0.1") << QByteArray(":0");
    // The number is compared by value, so ":01" and ":1" do not count as two displays.
    QTest::addRow("leading zero") << QByteArray(":01") << QByteArray(":1");
    QTest::addRow("another display") << QByteArray(":1") << QByteArray(":1");
    QTest::addRow("over the network") << QByteArray("localhost:10.0") << QByteArray("localhost:10");
    QTest::addRow("host name") << QByteArray("pc.example:2") << QByteArray("pc.example:2");
    QTest::addRow("IPv6 address") << QByteArray("[::1]:3.0") << QByteArray("[::1]:3");
    // From here on, text that does not parse as host, colon and number comes back unchanged, so
    // odd values still give a stable identity.
    QTest::addRow("DECnet kept as it is") << QByteArray("node::0") << QByteArray("node::0");
    QTest::addRow("no number") << QByteArray(":x") << QByteArray(":x");
    QTest::addRow("bad screen") << QByteArray(":0.x") << QByteArray(":0.x");
    // Too large for an integer type; it must neither wrap round to another display's number nor be
    // cut.
    QTest::addRow("number too big") << QByteArray(":99999999999999999999999")
                                    << QByteArray(":99999999999999999999999");
    QTest::addRow("no colon") << QByteArray("nowhere") << QByteArray("nowhere");
    QTest::addRow("unset") << QByteArray() << QByteArray();
}

void SingleInstanceTest::displayIdentity()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, identity);
    // The leading :: picks the free function, since the test slot of the same name hides it here.
    QCOMPARE(::displayIdentity(display), identity);
}

void SingleInstanceTest::claimIsExclusive()
{
    QTemporaryDir folder, otherFolder;
    // Held by pointer so that it can be destroyed in the middle of the test, which is what gives
    // up the claim.
    auto first = std::make_unique<PosixSingleInstance>(path(folder), name);
    // Both objects live in one process, so the lock has to belong to the opened file. A lock owned
    // by the process, such as an fcntl record lock, would let the second claim through.
    PosixSingleInstance second(path(folder), name);
    PosixSingleInstance otherUser(path(otherFolder), name);
    PosixSingleInstance otherName(path(folder), QStringLiteral("Another program"));

    QCOMPARE(first->claim(), SingleInstance::Claim::Held);
    QCOMPARE(second.claim(), SingleInstance::Claim::TakenByOther);
    // Asked twice, since a refused claim must not change the answer to the next one.
    QCOMPARE(second.claim(), SingleInstance::Claim::TakenByOther);
    // Another folder stands in for another user: the claim is exclusive only within one folder and
    // one name.
    QCOMPARE(otherUser.claim(), SingleInstance::Claim::Held);
    QCOMPARE(otherName.claim(), SingleInstance::Claim::Held);

    first.reset();
    // The object that was refused before can still take over once the holder is gone.
    QCOMPARE(second.claim(), SingleInstance::Claim::Held);
}

void SingleInstanceTest::deletedFilesAreMadeAgain_data()
{
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<bool>("folderToo");

    QTest::addRow("lock file") << QStringList{"Kelvo LED.lock"} << false;
    QTest::addRow("socket") << QStringList{"Kelvo LED.socket"} << false;
    QTest::addRow("both") << QStringList{"Kelvo LED.lock", "Kelvo LED.socket"} << false;
    // rmdir() removes only an empty folder, so this row has to delete both files first.
    QTest::addRow("both and the folder")
        << QStringList{"Kelvo LED.lock", "Kelvo LED.socket"} << true;
}

// A cleaner of temporary files deletes the holder's files (and maybe the
// folder): the holder makes them again, so a later start is still a second
// one and its message still arrives.
void SingleInstanceTest::deletedFilesAreMadeAgain()
{
    QFETCH(QStringList, deleted);
    QFETCH(bool, folderToo);

    QTemporaryDir base;
    // A folder one level down can be deleted while the temporary base stays.
    const QByteArray folder = path(base, "run");
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    PosixSingleInstance holder(folder, name);
    QCOMPARE(holder.claim(), SingleInstance::Claim::Held);
    holder.startReceiving();
    QSignalSpy spy(&holder, &SingleInstance::messageReceived);
    // Octal 01600 is the sticky bit plus read and write for the owner.
    QCOMPARE(modeOf(folder + "/Kelvo LED.lock") & 07777, mode_t(01600));

    for (const QString &file : deleted)
        QVERIFY(QFile::remove(QFile::decodeName(folder) + '/' + file));
    if (folderToo)
        QCOMPARE(::rmdir(folder.constData()), 0);

    // The holder makes the files again from its event loop, which this macro keeps running while
    // it polls. modeOf() gives 0 as long as a file is missing.
    QTRY_VERIFY_WITH_TIMEOUT(S_ISREG(modeOf(folder + "/Kelvo LED.lock")) &&
                                 S_ISSOCK(modeOf(folder + "/Kelvo LED.socket")),
                             5000);
    // A folder made again must be as private as the first.
    QCOMPARE(modeOf(folder) & 07777, mode_t(0700));
    PosixSingleInstance later(folder, name);
    // The new lock file has to be locked as well. If it only existed, this claim would succeed and
    // two instances would run.
    QCOMPARE(later.claim(), SingleInstance::Claim::TakenByOther);
    later.send("after the cleaner");
    QVERIFY(spy.wait(5000));
    QCOMPARE(texts(spy), QStringList{"after the cleaner"});

    // And again: the files made anew are watched as well.
    QVERIFY(QFile::remove(QFile::decodeName(folder) + "/Kelvo LED.lock"));
    // Only the lock file is removed this time, so the check does not wait for the socket.
    QTRY_VERIFY_WITH_TIMEOUT(S_ISREG(modeOf(folder + "/Kelvo LED.lock")), 5000);
    QCOMPARE(later.claim(), SingleInstance::Claim::TakenByOther);
}

void SingleInstanceTest::filesAreOpenToTheOwnerOnly()
{
    QTemporaryDir folder;
    PosixSingleInstance holder(path(folder), name);
    QCOMPARE(holder.claim(), SingleInstance::Claim::Held);

    // Both files are there after claim() alone; startReceiving() is not called here.
    const mode_t lock = modeOf(path(folder, "Kelvo LED.lock"));
    const mode_t socket = modeOf(path(folder, "Kelvo LED.socket"));
    QVERIFY(S_ISREG(lock));
    // The mask leaves out the sticky bit, which deletedFilesAreMadeAgain() checks.
    QCOMPARE(lock & 0777, mode_t(0600));
    QVERIFY(S_ISSOCK(socket));
    QCOMPARE(socket & 0777, mode_t(0600));
}

void SingleInstanceTest::nameBecomesOneFileName_data()
{
    QTest::addColumn<QString>("instanceName");
    QTest::addColumn<QString>("lockFile");

    QTest::addRow("plain") << name << "Kelvo LED.lock";
    // Dots and the slash of the name are escaped, while the dot before "lock" is added afterwards
    // and stays.
    QTest::addRow("parent folder") << "../escape" << "%2E%2E%2Fescape.lock";
    QTest::addRow("sub-folder") << "a/b" << "a%2Fb.lock";
    // An empty name still gives a usable file, but a hidden one, hence QDir::Hidden in the listing
    // below.
    QTest::addRow("empty") << QString() << ".lock";
}

void SingleInstanceTest::nameBecomesOneFileName()
{
    QFETCH(QString, instanceName);
    QFETCH(QString, lockFile);

    QTemporaryDir base;
    // The guard gets a folder inside the base, so that a name like "../escape" taken literally
    // would leave its files in the base, where the test can see them.
    QVERIFY(QDir(base.path()).mkdir("run"));
    const QDir run(base.path() + "/run");
    PosixSingleInstance holder(QFile::encodeName(run.path()), instanceName);
    QCOMPARE(holder.claim(), SingleInstance::Claim::Held);

    // QDir::System makes the listing include sockets, which Qt leaves out otherwise.
    QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{"run"});
    QVERIFY(run.entryList(QDir::Files | QDir::Hidden).contains(lockFile));
}

void SingleInstanceTest::unavailableLock_data()
{
    QTest::addColumn<bool>("withFolder");
    QTest::addColumn<QString>("blocker");

    QTest::addRow("no private folder") << false << QString();
    // No folder at all, as when privateRuntimeFolder() finds none; the blocker is not used.
    QTest::addRow("folder gone") << true << QStringLiteral("gone");
    // A folder of that name cannot be opened for writing as a file, so the lock cannot be taken.
    QTest::addRow("lock name taken by a folder") << true << QStringLiteral("Kelvo LED.lock");
}

// Nobody can be told apart as the holder: every start runs, holding nothing.
void SingleInstanceTest::unavailableLock()
{
    QFETCH(bool, withFolder);
    QFETCH(QString, blocker);

    QTemporaryDir dir;
    QByteArray folder = path(dir);
    // This path is never made, so the guard gets a folder that does not exist.
    if (blocker == "gone")
        folder += "/gone";
    else if (!blocker.isEmpty())
        QVERIFY(QDir(dir.path()).mkdir(blocker));
    const auto chosen = withFolder ? std::optional(folder) : std::nullopt;
    PosixSingleInstance first(chosen, name);
    PosixSingleInstance second(chosen, name);

    // Unavailable is kept apart from TakenByOther: the second start must not take the first for a
    // holder and quit.
    QCOMPARE(first.claim(), SingleInstance::Claim::Unavailable);
    QCOMPARE(second.claim(), SingleInstance::Claim::Unavailable);
    // Neither call has anything to work with; the test only requires that both return.
    first.startReceiving();
    second.send("lost");
}

void SingleInstanceTest::messageReachesHolder_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("received");

    // The limit counts message bytes without the frame header, so this one still fits.
    const QByteArray longest(MessageFrame::maxMessageSize, 'x');
    QTest::addRow("empty") << QByteArray() << QByteArray();
    QTest::addRow("path with blanks")
        << QByteArray("/home/a b/c.txt") << QByteArray("/home/a b/c.txt");
    QTest::addRow("Korean") << QString("한글 ✓").toUtf8() << QString("한글 ✓").toUtf8();
    // The size is given because a plain literal would end at the NUL and send just "a".
    QTest::addRow("NUL inside") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3);
    QTest::addRow("longest") << longest << longest;
    // One byte over the limit is not cut short: the holder gets an empty message, so it still
    // learns of the second start.
    QTest::addRow("too long goes as empty") << longest + 'x' << QByteArray();
}

void SingleInstanceTest::messageReachesHolder()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, received);

    QTemporaryDir folder;
    PosixSingleInstance holder(path(folder), name);
    PosixSingleInstance second(path(folder), name);
    QCOMPARE(holder.claim(), SingleInstance::Claim::Held);
    holder.startReceiving();
    QSignalSpy spy(&holder, &SingleInstance::messageReceived);

    // A message is normally sent after a refused claim, as a second start would do.
    QCOMPARE(second.claim(), SingleInstance::Claim::TakenByOther);
    second.send(sent);

    // Sender and holder share this thread, so send() has to return before the holder reads
    // anything; the reading happens while wait() runs the event loop.
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), received);
}

// The first instance claims before its application object exists; what
// second starts send in between is read once the event loop runs.
void SingleInstanceTest::messagesWaitForTheEventLoop()
{
    QTemporaryDir folder;
    PosixSingleInstance holder(path(folder), name);
    QCOMPARE(holder.claim(), SingleInstance::Claim::Held);
    QSignalSpy spy(&holder, &SingleInstance::messageReceived);
    // Each sender is gone before the next one starts, and none of them claims first. The messages
    // have to wait in the socket that claim() opened.
    for (const char *text : {"one", "two", "three"})
        PosixSingleInstance(path(folder), name).send(text);

    holder.startReceiving();
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, 5000);
    QStringList got = texts(spy);
    // The order of arrival is not part of the promise, so the texts are sorted: "one", "three",
    // "two".
    got.sort();
    QCOMPARE(got, (QStringList{"one", "three", "two"}));
}

// A killed holder leaves its socket file behind: a sender gives up at once,
// and the next holder listens on the same path.
void SingleInstanceTest::staleSocketIsReplaced()
{
    QTemporaryDir folder;
    const QByteArray socketPath = path(folder, "Kelvo LED.socket");
    // Closing a listening socket does not remove its file, so this leaves the same trace as a
    // killed holder.
    LocalSocket::listen(socketPath, 1); // closed at once, its file stays
    QVERIFY(S_ISSOCK(modeOf(socketPath)));

    PosixSingleInstance sender(path(folder), name);
    // Nobody accepts on the path, so the connection is refused; send() must return by itself, as
    // no event loop runs here.
    sender.send("nobody listens");

    PosixSingleInstance holder(path(folder), name);
    // Binding to a path that exists fails, so the claim has to clear the old file first.
    QCOMPARE(holder.claim(), SingleInstance::Claim::Held);
    holder.startReceiving();
    QSignalSpy spy(&holder, &SingleInstance::messageReceived);
    sender.send("after the stale one");
    QVERIFY(spy.wait(5000));
    // The full list is compared, so the earlier message is known to be lost and not delivered
    // late.
    QCOMPARE(texts(spy), QStringList{"after the stale one"});
}

// Even when the folder and the socket file were opened up by mistake, a
// process of another user that connects is dropped unread.
void SingleInstanceTest::otherUserIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run a process as another user");
    QTemporaryDir folder;
    const QByteArray socketPath = path(folder, "Kelvo LED.socket");
    PosixSingleInstance holder(path(folder), name);
    QCOMPARE(holder.claim(), SingleInstance::Claim::Held);
    holder.startReceiving();
    QSignalSpy spy(&holder, &SingleInstance::messageReceived);
    // With folder and socket opened to everyone, the file modes no longer keep the other user out,
    // and only the holder's own check of its peer is left.
    QCOMPARE(::chmod(path(folder).constData(), 0755), 0);
    QCOMPARE(::chmod(socketPath.constData(), 0777), 0);

    // 0: the message went out and the holder closed the connection.
    const int intruder = runAsOtherUser([&] {
        const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The extra byte copies the closing NUL of the path.
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()) + 1);
        if (::connect(fd.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return 2;
        // A complete, well-formed frame, so a refusal can only be due to who sent it.
        const QByteArray frame = MessageFrame::encode("intruder");
        // MSG_NOSIGNAL turns a broken connection into an error return; otherwise SIGPIPE would end
        // the child without its exit code.
        if (::send(fd.get(), frame.constData(), size_t(frame.size()), MSG_NOSIGNAL) != frame.size())
            return 3;
        ::shutdown(fd.get(), SHUT_WR);
        pollfd wait{fd.get(), POLLIN, 0};
        // poll() also wakes for an end of stream or a reset, after which closedByPeer() tells
        // closing from data. Exit codes: 2 no connection, 3 not sent, 4 not closed within ten
        // seconds.
        return ::poll(&wait, 1, 10000) == 1 && closedByPeer(fd.get()) ? 0 : 4;
    });
    QCOMPARE(intruder, 0);

    PosixSingleInstance(path(folder), name).send("own user");
    QVERIFY(spy.wait(5000));
    // The holder goes on serving its own user, and the intruder's text is not among the messages.
    QCOMPARE(texts(spy), QStringList{"own user"});
}

// A listener of another user on our path is not handed the message.
void SingleInstanceTest::senderTalksOnlyToItsOwnUser()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run a process as another user");
    QTemporaryDir folder;
    const QByteArray socketPath = path(folder, "Kelvo LED.socket");
    // The other user must be able to make the socket file in a folder that is not theirs.
    QCOMPARE(::chmod(path(folder).constData(), 0777), 0);
    // The child reports through this pipe once it listens; sending earlier would find no socket.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(otherGid) != 0 || ::setuid(otherUid) != 0)
            ::_exit(100);
        const UniqueFd listening = LocalSocket::listen(socketPath, 4);
        ::fchmod(listening.get(), 0777);
        ::chmod(socketPath.constData(), 0777);
        // 1 for a listening socket, 0 for a failed one, so the parent can tell a broken setup from
        // a real result.
        const char byte = listening.valid() ? 1 : 0;
        [[maybe_unused]] const auto written = ::write(ready[1], &byte, 1);
        pollfd wait{listening.get(), POLLIN, 0};
        // Exit code 2 means that nobody connected. The test wants the sender to connect, look at
        // who is listening and then leave.
        if (::poll(&wait, 1, 10000) != 1)
            ::_exit(2);
        const int fd = ::accept(listening.get(), nullptr, nullptr);
        char buffer[64];
        // Waits for either data or the end of the connection. Reading 0 bytes means that the
        // sender left without a word and gives exit code 0; anything else gives 1.
        pollfd data{fd, POLLIN, 0};
        ::poll(&data, 1, 10000);
        ::_exit(::recv(fd, buffer, sizeof buffer, 0) == 0 ? 0 : 1);
    }
    ::close(ready[1]);
    char byte = 0;
    // This blocks until the child reports. The parent closed its own write end first, so a child
    // that dies early gives an end of file here and not an endless wait.
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(byte, char(1));

    PosixSingleInstance(path(folder), name).send("secret");

    int status = 0;
    // A plain blocking wait will do, since the listener is in the child and nothing in this
    // process has to answer it; the child's own time limits end it.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

// Silent connections beyond the limit push out the oldest ones, and a real
// message still gets through while the flood goes on.
void SingleInstanceTest::silentFloodPushesOutTheOldest()
{
    QTemporaryDir folder;
    const QByteArray socketPath = path(folder, "Kelvo LED.socket");
    PosixSingleInstance holder(path(folder), name);
    QCOMPARE(holder.claim(), SingleInstance::Claim::Held);
    holder.startReceiving();
    QSignalSpy spy(&holder, &SingleInstance::messageReceived);

    std::vector<UniqueFd> silent;
    // Three times the limit, so the holder has to drop connections again and again and not just
    // once.
    for (int i = 0; i < 3 * InstanceListener::maxClients; ++i) {
        silent.push_back(LocalSocket::connect(socketPath));
        QVERIFY(silent.back().valid());
        // Lets the holder accept each connection, and drop an old one, before the next arrives;
        // otherwise they would pile up in the socket's queue.
        QCoreApplication::processEvents();
    }
    // Comes while the holder is full of silent connections, so a place has to be made for it.
    PosixSingleInstance(path(folder), name).send("through the flood");
    QVERIFY(spy.wait(5000));
    QCOMPARE(texts(spy), QStringList{"through the flood"});

    // The first connection is long past the limit and must be closed.
    QTRY_VERIFY_WITH_TIMEOUT(closedByPeer(silent.front().get()), 1000);
    // The newest silent one is still open, so it is age that decides which connection goes.
    QVERIFY(!closedByPeer(silent.back().get()));
}

void SingleInstanceTest::slowAndOversizedSendersAreCut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cutAtOnce");

    QTest::addRow("silent") << QByteArray() << false;
    // The size is given because the bytes are NULs, which would otherwise end the literal at once.
    QTest::addRow("half a header") << QByteArray("\0\0", 2) << false;
    // With a 4-byte length in front, 9 bytes leave 5 of the 10 message bytes, so the holder keeps
    // waiting for the rest.
    QTest::addRow("header, half the message") << MessageFrame::encode("0123456789").left(9)
                                              << false;
    // The largest length that four bytes can announce; the header alone is enough to refuse it.
    QTest::addRow("announces too much") << QByteArray("\xff\xff\xff\xff", 4) << true;
    QByteArray justTooLong(MessageFrame::headerSize, Qt::Uninitialized);
    // The length travels in big-endian order. This is the smallest value over the limit, so it
    // checks the boundary itself.
    qToBigEndian(quint32(MessageFrame::maxMessageSize + 1), justTooLong.data());
    // The bytes after the header are still unread when the holder closes, so the sender may see a
    // reset, which closedByPeer() counts as closed.
    QTest::addRow("one byte too long") << justTooLong + QByteArray(4096, 'x') << true;
}

// Such a sender delivers nothing and is closed: one that announces too much
// before the next sender is served, the others within the time limit. A real
// sender meanwhile is served.
void SingleInstanceTest::slowAndOversizedSendersAreCut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cutAtOnce);

    QTemporaryDir folder;
    PosixSingleInstance holder(path(folder), name);
    QCOMPARE(holder.claim(), SingleInstance::Claim::Held);
    holder.startReceiving();
    QSignalSpy spy(&holder, &SingleInstance::messageReceived);

    // A bare connection is used because send() would not produce such broken frames.
    const UniqueFd client = LocalSocket::connect(path(folder, "Kelvo LED.socket"));
    QVERIFY(client.valid());
    QCOMPARE(::send(client.get(), bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL),
             ssize_t(bytes.size()));
    PosixSingleInstance(path(folder), name).send("served meanwhile");
    QVERIFY(spy.wait(5000));
    // Checked as soon as the real message is in: an oversized announcement has been cut by now,
    // while the merely slow senders are still within their time.
    QCOMPARE(closedByPeer(client.get()), cutAtOnce);

    // Three times the limit leaves room for a slow machine. For the rows cut at once this holds on
    // the first try.
    QTRY_VERIFY_WITH_TIMEOUT(closedByPeer(client.get()),
                             int(3 * InstanceListener::clientTimeLimit.count()));
    // Half a message must not be delivered, not even as an empty one.
    QCOMPARE(texts(spy), QStringList{"served meanwhile"});
}

// No window system is needed, but the holder's sockets and timers do need the event loop of the
// application object made here.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
