// Where the settings file and the Language folder are, from a program folder
// the user may write (a portable copy) and from an installed one the user may
// not: the helper is copied into a prefix's bin/ and run as that user (nobody
// when the tests run as root, who may write anywhere).
#include <QtTest>

#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Octal 0555: read and enter for everyone, write for nobody. On bin() this keeps the helper's user
// from making or deleting files there.
constexpr QFile::Permissions readOnlyFolder = QFile::ReadOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther;
// Octal 0755: as above, but the owner may also write, so who owns the folder decides whether the
// helper can.
constexpr QFile::Permissions openFolder = readOnlyFolder | QFile::WriteOwner;
constexpr QFile::Permissions readOnlyFile =
    QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

// "Seeded" differs from every font name the tests pass in, so reading it back proves that the
// value came from this file.
const QByteArray seed = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                        "<Configuration>\n"
                        "  <KelvoLDE>\n"
                        "    <FontName>Seeded</FontName>\n"
                        "  </KelvoLDE>\n"
                        "</Configuration>\n";

// A file that cannot be opened reads as empty, so a missing settings file fails the caller's
// contains() or comparison.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class ProgramFoldersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void writableProgramFolderKeepsEverythingBeside();
    void writablePrefixIsStillAnInstall();
    void installedProgramUsesTheUsersConfigFolder_data();
    void installedProgramUsesTheUsersConfigFolder();
    void firstStartCopiesTheProgramFoldersFileOnce();
    void readOnlyFileStaysUnwrittenInTheUsersFolder();
    void onlyARegularFileIsCopied();
    void readOnlyPortableCopyKeepsItsLanguageFolder();

private:
    QString bin() const { return m_root->filePath(QStringLiteral("prefix/bin")); }
    QString home() const { return m_root->filePath(QStringLiteral("home")); }
    // init() puts a Language folder in here, which is what makes it a valid data folder.
    QString installedData() const { return m_root->filePath(QStringLiteral("prefix/share/kelvo-led")); }
    // Hands a path to the user the helper runs as.
    void giveToUser(const QString &path) const;
    // Starts the helper from bin() and returns its "key: value" lines as a map; a failed run gives
    // the single key "failed" instead.
    QMap<QString, QString> run(const QStringList &arguments, const QString &configHome = {},
                               bool setConfigHome = false);

    // Made anew by init() and dropped by cleanup(), so bin(), home() and installedData() may be
    // called only between the two.
    std::unique_ptr<QTemporaryDir> m_root;
    bool m_asNobody = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

void ProgramFoldersTest::initTestCase()
{
    // Root ignores the permission bits, so a read-only program folder would still look writable to
    // a helper run as root.
    m_asNobody = ::geteuid() == 0;
    m_uid = ::geteuid();
    m_gid = ::getegid();
    if (m_asNobody) {
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY2(nobody, "the user nobody is needed to drop root's privileges");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty(),
                 "setpriv (util-linux) is needed to drop root's privileges");
        // The record belongs to the C library and a later lookup may overwrite it, so the ids are
        // copied out.
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
    }
}

void ProgramFoldersTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // QTemporaryDir makes its folder for the owner alone; without this the user nobody could not
    // reach anything below it.
    QVERIFY(QFile::setPermissions(m_root->path(), openFolder));
    QVERIFY(QDir().mkpath(bin()));
    QVERIFY(QDir().mkpath(installedData() + QStringLiteral("/Language")));
    QVERIFY(QDir().mkpath(home()));
    QVERIFY(QFile::setPermissions(m_root->filePath(QStringLiteral("prefix")), openFolder));
    // The helper judges the folder it runs from, so it has to be a copy inside the prefix. This
    // must come before bin() loses its write bit below.
    QVERIFY(QFile::copy(QStringLiteral(PROGRAM_FOLDERS_HELPER),
                        bin() + QStringLiteral("/program_folders_helper")));
    giveToUser(home());
    // Installed: the program folder belongs to someone else and is read-only.
    QVERIFY(QFile::setPermissions(bin(), readOnlyFolder));
}

void ProgramFoldersTest::cleanup()
{
    // An owner who is not root needs the write bit back to remove the files.
    QFile::setPermissions(bin(), openFolder);
    m_root.reset();
}

void ProgramFoldersTest::giveToUser(const QString &path) const
{
    // A failing QVERIFY returns from this function only: the test is marked as failed, but its
    // caller goes on.
    QVERIFY(::chown(QFile::encodeName(path).constData(), m_uid, m_gid) == 0);
}

QMap<QString, QString> ProgramFoldersTest::run(const QStringList &arguments,
                                               const QString &configHome, bool setConfigHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home());
    // A value from the tester's own session would send the settings outside the temporary home.
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    if (setConfigHome)
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    QString program = bin() + QStringLiteral("/program_folders_helper");
    QStringList command = arguments;
    if (m_asNobody) {
        // setpriv changes the ids and then runs the program in the same process, so the
        // environment, the output and the exit code are still the helper's own.
        command = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                              QStringLiteral("--clear-groups"), program} +
                  arguments;
        program = QStringLiteral("setpriv");
    }
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(program, command);
    QMap<QString, QString> lines;
    // waitForFinished() is also false when the program never started. The kill is for one that
    // hangs; the map then holds its error output, which may be empty, so callers test for the key.
    if (!helper.waitForFinished(30000) || helper.exitCode() != 0) {
        helper.kill();
        helper.waitForFinished();
        lines.insert(QStringLiteral("failed"), QString::fromUtf8(helper.readAllStandardError()));
        return lines;
    }
    // Cut at the first ": " only: "data: /a: b" gives the key "data" and the value "/a: b". Lines
    // without a key, such as the empty one after the last newline, are skipped.
    for (const QString &line : QString::fromUtf8(helper.readAllStandardOutput()).split(u'\n')) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon > 0)
            lines.insert(line.left(colon), line.mid(colon + 2));
    }
    return lines;
}

void ProgramFoldersTest::writableProgramFolderKeepsEverythingBeside()
{
    // Two things make a portable copy here: a program folder the user may write and a Language
    // folder in it. The next test leaves out the second and expects the opposite answer.
    QVERIFY(QFile::setPermissions(bin(), openFolder));
    QVERIFY(QDir(bin()).mkdir(QStringLiteral("Language")));
    // Mode 0755 lets only the owner write, so when the tests run as root the folder must also
    // change hands.
    giveToUser(bin());
    const auto out = run({QStringLiteral("Portable")});
    QCOMPARE(out.value(QStringLiteral("settings")), bin());
    QCOMPARE(out.value(QStringLiteral("data")), bin());
    QVERIFY(contents(bin() + QStringLiteral("/VuderAri.xml")).contains("Portable"));
    // Nothing may be left in the home, not even an empty folder.
    QVERIFY(!QFileInfo::exists(home() + QStringLiteral("/.config")));
}

void ProgramFoldersTest::writablePrefixIsStillAnInstall()
{
    QVERIFY(QFile::setPermissions(bin(), openFolder));
    giveToUser(bin());
    const auto out = run({QStringLiteral("Prefix")});
    QCOMPARE(out.value(QStringLiteral("settings")), home() + QStringLiteral("/.config/kelvo-led"));
    QCOMPARE(out.value(QStringLiteral("data")), installedData());
    QVERIFY(!QFileInfo::exists(bin() + QStringLiteral("/VuderAri.xml")));
}

void ProgramFoldersTest::installedProgramUsesTheUsersConfigFolder_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expected");
    // QtTest calls this function before init(), when there is no temporary folder yet, so the rows
    // hold only the parts that the test appends to home().
    const QString absolute = QStringLiteral("/xdg");
    QTest::newRow("absolute") << true << absolute << absolute + QStringLiteral("/kelvo-led");
    QTest::newRow("unset") << false << QString() << QStringLiteral("/.config/kelvo-led");
    // A variable that is set but empty counts as unset.
    QTest::newRow("empty") << true << QString() << QStringLiteral("/.config/kelvo-led");
    QTest::newRow("relative") << true << QStringLiteral("xdg") << QStringLiteral("/.config/kelvo-led");
}

void ProgramFoldersTest::installedProgramUsesTheUsersConfigFolder()
{
    QFETCH(bool, set);
    QFETCH(QString, configHome);
    QFETCH(QString, expected);
    // "/xdg" becomes home() + "/xdg", which keeps the helper's writes inside the temporary folder;
    // "xdg" is passed on as it is, because being relative is the point of that row.
    const QString configured = configHome.startsWith(u'/') ? home() + configHome : configHome;
    const auto out = run({QStringLiteral("Installed")}, configured, set);
    const QString settings = home() + expected;
    QCOMPARE(out.value(QStringLiteral("settings")), settings);
    QCOMPARE(out.value(QStringLiteral("data")), installedData());
    QVERIFY(!out.contains(QStringLiteral("error")));
    QVERIFY(contents(settings + QStringLiteral("/VuderAri.xml")).contains("Installed"));
    // The mask drops Qt's flags for the current user. What remains must be the owner's three bits,
    // so group and others may neither read nor enter.
    QCOMPARE(QFileInfo(settings).permissions() & openFolder,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir(bin()).entryList(QDir::Files).contains(QStringLiteral("program_folders_helper")));
    // The helper is the only file left, so neither settings nor a temporary file went into the
    // program folder.
    QCOMPARE(QDir(bin()).entryList(QDir::Files).size(), 1);
}

void ProgramFoldersTest::firstStartCopiesTheProgramFoldersFileOnce()
{
    // The folder is opened just long enough to plant the file, then closed again so that the
    // helper sees an installed program.
    QVERIFY(QFile::setPermissions(bin(), openFolder));
    QVERIFY(writeFile(bin() + QStringLiteral("/VuderAri.xml"), seed));
    QVERIFY(QFile::setPermissions(bin(), readOnlyFolder));
    const QString copy = home() + QStringLiteral("/.config/kelvo-led/VuderAri.xml");

    // The helper prints the restored name before it sets the new one, so one run shows both:
    // "Seeded" was read, then "Changed" was saved.
    QCOMPARE(run({QStringLiteral("Changed")}).value(QStringLiteral("restored")),
             QStringLiteral("Seeded"));
    QVERIFY(contents(copy).contains("Changed"));
    // The next start goes on from the user's file, not from the shared one.
    QCOMPARE(run({QStringLiteral("Again")}).value(QStringLiteral("restored")),
             QStringLiteral("Changed"));
    QVERIFY(contents(copy).contains("Again"));
    QCOMPARE(contents(bin() + QStringLiteral("/VuderAri.xml")), seed);
}

void ProgramFoldersTest::readOnlyFileStaysUnwrittenInTheUsersFolder()
{
    QVERIFY(QFile::setPermissions(bin(), openFolder));
    const QString shared = bin() + QStringLiteral("/VuderAri.xml");
    QVERIFY(writeFile(shared, seed));
    QVERIFY(QFile::setPermissions(shared, readOnlyFile));
    QVERIFY(QFile::setPermissions(bin(), readOnlyFolder));
    const QString copy = home() + QStringLiteral("/.config/kelvo-led/VuderAri.xml");

    // The failed save does not fail the run: the helper reports errors as output lines and still
    // exits with 0.
    QCOMPARE(run({QStringLiteral("Changed")}).value(QStringLiteral("restored")),
             QStringLiteral("Seeded"));
    QCOMPARE(contents(copy), seed);
    // The copy takes over the missing write bits of the shared file, which is why the new font
    // name never reaches it.
    QCOMPARE(QFileInfo(copy).permissions() & (QFile::WriteOwner | QFile::WriteGroup |
                                              QFile::WriteOther),
             QFile::Permissions());
}

void ProgramFoldersTest::onlyARegularFileIsCopied()
{
    QVERIFY(QFile::setPermissions(bin(), openFolder));
    // Opening a FIFO for reading blocks until a writer appears. A copy attempt would hang until
    // run() gives up after 30 seconds and reports "failed".
    QVERIFY(::mkfifo(QFile::encodeName(bin() + QStringLiteral("/VuderAri.xml")).constData(),
                     0644) == 0);
    QVERIFY(QFile::setPermissions(bin(), readOnlyFolder));
    const auto out = run({QStringLiteral("Fresh")});
    QVERIFY2(!out.contains(QStringLiteral("failed")), qPrintable(out.value(QStringLiteral("failed"))));
    // The built-in default, so nothing was restored from the program folder.
    QCOMPARE(out.value(QStringLiteral("restored")), QStringLiteral("MS Sans Serif"));
    QVERIFY(contents(home() + QStringLiteral("/.config/kelvo-led/VuderAri.xml")).contains("Fresh"));
}

void ProgramFoldersTest::readOnlyPortableCopyKeepsItsLanguageFolder()
{
    // With the shared data gone, the Language folder beside the program is the only one left. The
    // settings still go to the home, so the two folders are chosen separately.
    QVERIFY(QDir(installedData()).removeRecursively());
    QVERIFY(QFile::setPermissions(bin(), openFolder));
    QVERIFY(QDir(bin()).mkdir(QStringLiteral("Language")));
    QVERIFY(QFile::setPermissions(bin(), readOnlyFolder));
    // Without a font name the helper prints the two folders and saves nothing.
    const auto out = run({});
    QCOMPARE(out.value(QStringLiteral("data")), bin());
    QCOMPARE(out.value(QStringLiteral("settings")), home() + QStringLiteral("/.config/kelvo-led"));
}

QTEST_GUILESS_MAIN(ProgramFoldersTest)
#include "tst_program_folders.moc"
