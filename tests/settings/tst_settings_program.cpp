// The built program on a display, ended by SIGTERM as a session end does:
// the settings file it leaves is exactly the one it should.
#include "XSession.h"

#include <QtTest>

#include <sys/stat.h>

// Qt Test calls init() and cleanup() around each test function and each data row, so a case gets a
// fresh folder in m_folder but shares the one m_program object. That object must be stopped again
// before the next case can start it.
class SettingsProgramTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sigtermLeavesTheExactFile_data();
    void sigtermLeavesTheExactFile();
    void namedPipeInPlaceOfTheFileIsLeftAlone();

private:
    QString settingsFile() const { return m_folder->filePath(QStringLiteral("VuderAri.xml")); }

    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_program;
};

namespace {

// A file that is missing or cannot be opened gives the same empty array as an empty file, so a
// comparison of contents alone does not prove that the file exists.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void SettingsProgramTest::init()
{
    // The settings file lies beside the program: each case runs its own copy.
    m_folder = std::make_unique<QTemporaryDir>();
    const QString program = m_folder->filePath(QStringLiteral("kelvo-led"));
    QVERIFY(QFile::copy(QStringLiteral(KELVO_PROGRAM), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    m_program.setProgram(program);
}

void SettingsProgramTest::cleanup()
{
    // A failed check returns from the test function at once, possibly before terminate() was
    // reached. The program is then still running, and start() on a running QProcess would be
    // refused in the next case.
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

void SettingsProgramTest::sigtermLeavesTheExactFile_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("lang");

    // The first start settles the language from the desktop's locale.
    QTest::addRow("no file, English desktop") << "" << "first-run.xml" << false << "C";
    QTest::addRow("no file, Korean desktop") << "" << "first-run-korea.xml" << false
                                             << "ko_KR.UTF-8";

    QTest::addRow("hand-edited file rewritten") << "partial-english.xml"
                                                << "partial-english.saved.xml" << false << "C";
    QTest::addRow("Korean font name") << "korean-font.saved.xml"
                                      << "korean-font.saved.xml" << false << "C";
    // Input and expected are the same fixture, so the file must come through the whole run byte
    // for byte.
    QTest::addRow("read-only file") << "korean-font.xml"
                                    << "korean-font.xml" << true << "C";
}

void SettingsProgramTest::sigtermLeavesTheExactFile()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(bool, readOnly);
    QFETCH(QString, lang);
    if (!input.isEmpty()) {
        QVERIFY(QFile::copy(QStringLiteral(KELVO_TEST_DATA "/") + input, settingsFile()));
        QVERIFY(QFile::setPermissions(settingsFile(), readOnly ? QFile::ReadOwner
                                                               : QFile::ReadOwner | QFile::WriteOwner));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These three take precedence over LANG, so a value inherited from the desktop would hide the
    // language the row asks for.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("LANG"), lang);
    m_program.setProcessEnvironment(environment);
    m_program.start();
    QVERIFY(m_program.waitForStarted());
    // The signal must not arrive before the program is up, so the three tray icons serve as the
    // mark that it has started.
    QVERIFY(XSession::waitForTrayIcons(3, 8000));

    m_program.terminate(); // SIGTERM
    QVERIFY(m_program.waitForFinished(5000));
    // A process killed by the signal itself would be a CrashExit. NormalExit with code 0 shows
    // that the program took SIGTERM and ended on its own.
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    QCOMPARE(contents(settingsFile()), contents(QStringLiteral(KELVO_TEST_DATA "/") + expected));
    // This proves that the settings file exists and that no temporary or renamed file is left
    // beside it. The order is by character code, so the capital V comes before k.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("VuderAri.xml"), QStringLiteral("kelvo-led")}));
}

// A named pipe that nobody writes would block a start that opened it.
void SettingsProgramTest::namedPipeInPlaceOfTheFileIsLeftAlone()
{
    const QByteArray pipe = QFile::encodeName(settingsFile());
    // Mode 0600 lets the program's user open the pipe, so an attempt to read it would really hang
    // and not fail on permissions.
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    m_program.start();
    QVERIFY(m_program.waitForStarted());
    QVERIFY(XSession::waitForTrayIcons(3, 8000));

    m_program.terminate(); // SIGTERM, with the error box still open
    QVERIFY(m_program.waitForFinished(5000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    struct stat info {};
    QCOMPARE(::lstat(pipe.constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

QTEST_GUILESS_MAIN(SettingsProgramTest)
#include "tst_settings_program.moc"
