// The session autostart as freedesktop desktops see it: the entry checked by
// desktop-file-validate, started by real launchers (gio launch, dex's
// autostart run) and skipped by them once the program is gone, and the maker's
// settings file.
#include "PermissionsHold.h"

#include "platform/xdg/XdgAutostart.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// An unreadable or missing file gives an empty array, the same as an empty file, so callers can
// poll a file that another process has yet to write.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a tool; its output and exit status.
std::pair<int, QString> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A tool that cannot be started also ends up here, because waitForFinished() returns false for
    // it too. The status -1 fails the checks for 0.
    if (!process.waitForFinished(20000))
        return {-1, QStringLiteral("did not end")};
    // A tool that crashed has no meaningful exit code, so it is reported as -1 and cannot pass for
    // a success.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// A stand-in program that writes what it was started as, one argument a line.
void writeRecordingProgram(const QString &path, const QString &record)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // $0 is the path the script was started by, and printf repeats its format for each argument,
    // so a start without arguments records the path and one newline. The record's path stands
    // between single quotes in the script and must not contain one itself.
    file.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record.toUtf8() + "'\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// dex's autostart run over `folder`, as a session without its own autostart does.
std::pair<int, QString> dexAutostart(const QString &folder)
{
    // The search path limits the run to the test's own folder. The verbose output names the
    // entries dex handles, which is what callers search for the entry's path.
    return run(QStringLiteral("dex"),
               {QStringLiteral("--autostart"), QStringLiteral("--verbose"),
                QStringLiteral("--search-paths"), folder});
}

} // namespace

// Each row runs in a fresh home folder that init() sets up through environment variables, so no
// row sees files of an earlier one. The tests switch the autostart on or off through the one
// shared object, then look at the resulting files directly or let external tools read them.
class XdgAutostartTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void entryStartsExactlyTheProgram_data();
    void entryStartsExactlyTheProgram();
    void offRemovesEntryAndIcon_data();
    void offRemovesEntryAndIcon();
    void configHomeNotAbsoluteFallsBackToHome_data();
    void configHomeNotAbsoluteFallsBackToHome();
    void unwritableAutostartFolderFails_data();
    void unwritableAutostartFolderFails();
    void autoStartValue();
    void autoStartValueUnwritableThrows();

private:
    // Only a path: init() does not create the folder, and autoStartValueUnwritableThrows() needs
    // the name free to put a file there. It does not follow a test's own change to
    // XDG_CONFIG_HOME.
    QString configHome() const { return m_home->filePath(QStringLiteral("config")); }

    // Replaced in init(), which deletes the previous row's folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_home;
    // Outlives the rows while the environment changes between them, so the paths it uses have to
    // follow the current environment, not the one at its construction.
    XdgAutostart m_autostart;
};

void XdgAutostartTest::initTestCase()
{
    // The picture's size matters: offRemovesEntryAndIcon_data() names the 48x48 icon folder in its
    // rows.
    QPixmap picture(48, 48);
    picture.fill(QColor(230, 120, 20));
    QGuiApplication::setWindowIcon(QIcon(picture));
}

// Qt Test calls this before every data row, not just once per test function. All three variables
// are set again each time, which also undoes the change configHomeNotAbsoluteFallsBackToHome()
// makes.
void XdgAutostartTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", m_home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toUtf8());
}

void XdgAutostartTest::entryStartsExactlyTheProgram_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("launch");
    // dex reads Exec and TryExec without the string escapes the format puts
    // first (a doubled backslash, \t), so it cannot start programs whose path
    // needs them.
    QTest::addColumn<bool>("dexReadsIt");
    QTest::addRow("plain") << "bin/kelvo-led" << true << true;
    QTest::addRow("blanks") << "Program Files/Kelvo LED/kelvo led" << true << true;
    QTest::addRow("quotes and shell characters")
        << "a \"quoted\" 'name'/$HOME `id` ; & | * ?/kelvo-led" << true << false;
    // After C++ escapes the folders are "back\slash" and one with a real tab character between
    // "tab" and "here".
    QTest::addRow("backslash, tab") << "back\\slash/tab\there/kelvo-led" << true << false;
    QTest::addRow("non-ASCII") << "프로그램/Kelvo LED ünïcode/kelvo-led" << true << true;
    // Escaped as the format demands ("%%"); gio looks for the program before
    // it reads the escape, so it cannot start this one.
    QTest::addRow("percent field codes") << "%f %u %%/kelvo-led" << false << false;
}

// Writes the entry for a program at an awkward path, checks its text, then has the launchers start
// it. The recording program shows which path and arguments really arrived, so a quoting mistake
// appears as a different record or none.
void XdgAutostartTest::entryStartsExactlyTheProgram()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, launch);
    QFETCH(bool, dexReadsIt);
    const QString program = m_home->filePath(relativePath);
    // Kept directly in the home folder, away from the row's path, so the quotes in some rows never
    // get into the script's own quoting.
    const QString record = m_home->filePath(QStringLiteral("started-as"));
    writeRecordingProgram(program, record);

    m_autostart.setStartsWithSession(true, program, QGuiApplication::windowIcon());

    // Spelled out here instead of taken from entryPath(), so that the next line checks entryPath()
    // too.
    const QString entry = configHome() + QStringLiteral("/autostart/VuderARI.desktop");
    QCOMPARE(XdgAutostart::entryPath(), entry);
    // The validator has to be silent as well as succeed: a remark with exit status 0 still fails
    // the test, and the entry's text is added to the message.
    const auto [status, complaints] = run(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(status == 0 && complaints.trimmed().isEmpty(),
             qPrintable(complaints + QString::fromUtf8(contents(entry))));
    const QByteArray text = contents(entry);
    // The newline in front ties the key to the start of a line, so a longer key ending in "Name"
    // cannot match, and the one behind makes the value exact.
    QVERIFY(text.contains("\nName=Kelvo LED\n"));
    QVERIFY(text.contains("\nIcon=" + XdgAutostart::iconPath().toUtf8() + "\n"));
    QVERIFY(!QPixmap(XdgAutostart::iconPath()).isNull());

    if (!launch) {
        // Every percent sign is doubled: "%f" becomes "%%f", "%u" becomes "%%u", and the folder
        // name's own "%%" becomes "%%%%".
        QVERIFY(text.contains("%%f %%u %%%%"));
        return;
    }
    // Each launcher starts exactly that file, without arguments.
    const QString autostartFolder = QFileInfo(entry).absolutePath();
    const auto [launched, output] = run(QStringLiteral("gio"), {QStringLiteral("launch"), entry});
    QVERIFY2(launched == 0, qPrintable(output));
    // Polled, because the launcher may return before the program has written its record. An
    // argument passed along would add a line and break the comparison.
    QTRY_COMPARE(QString::fromUtf8(contents(record)), program + QLatin1Char('\n'));
    if (dexReadsIt) {
        // Without this the record left by gio would satisfy the check on dex even if dex started
        // nothing.
        QVERIFY(QFile::remove(record));
        const auto [dexStatus, dexOutput] = dexAutostart(autostartFolder);
        QVERIFY2(dexStatus == 0 && dexOutput.contains(entry), qPrintable(dexOutput));
        QTRY_COMPARE(QString::fromUtf8(contents(record)), program + QLatin1Char('\n'));
    }

    // Once the program is gone (uninstalled), the launchers skip the entry
    // instead of failing on it: dex does not even list it.
    QVERIFY(QFile::remove(program));
    // gio is asked for this one entry and must report failure, while dex goes through a folder and
    // must still succeed, just without naming the entry.
    const auto [goneStatus, goneOutput] = run(QStringLiteral("gio"), {QStringLiteral("launch"), entry});
    QVERIFY2(goneStatus != 0, qPrintable(goneOutput));
    if (dexReadsIt) {
        const auto [dexStatus, dexOutput] = dexAutostart(autostartFolder);
        QVERIFY2(dexStatus == 0 && !dexOutput.contains(entry), qPrintable(dexOutput));
    }
}

void XdgAutostartTest::offRemovesEntryAndIcon_data()
{
    // A file of the user's in the icon folders before the box is ticked; the
    // deepest folder that must stay with it, and the highest one that must go.
    QTest::addColumn<QString>("usersFile");
    QTest::addColumn<QString>("keptFolder");
    QTest::addColumn<QString>("goneFolder");
    QTest::addRow("no icon folders before") << QString() << QString() << "icons";
    // The user's file lies in hicolor itself, so the clean-up may remove 48x48 and what is below
    // it but has to stop at hicolor.
    QTest::addRow("a theme of the user's")
        << "icons/hicolor/index.theme" << "icons/hicolor" << "icons/hicolor/48x48";
    // Here the user's file shares the folder of the program's icon, so no folder may go and the
    // empty last column skips that check.
    QTest::addRow("another program's icon")
        << "icons/hicolor/48x48/apps/other.png" << "icons/hicolor/48x48/apps" << QString();
}

void XdgAutostartTest::offRemovesEntryAndIcon()
{
    QFETCH(QString, usersFile);
    QFETCH(QString, keptFolder);
    QFETCH(QString, goneFolder);
    const QDir dataHome(m_home->filePath(QStringLiteral("data")));
    if (!usersFile.isEmpty()) {
        QVERIFY(dataHome.mkpath(QFileInfo(usersFile).path()));
        QFile file(dataHome.filePath(usersFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_autostart.setStartsWithSession(true, QStringLiteral("/usr/bin/kelvo-led"),
                                     QGuiApplication::windowIcon());
    // Both files must be there first, or their absence after switching off would prove nothing.
    QVERIFY(QFile::exists(XdgAutostart::entryPath()));
    QVERIFY(QFile::exists(XdgAutostart::iconPath()));
    m_autostart.setStartsWithSession(false, QStringLiteral("/usr/bin/kelvo-led"),
                                     QGuiApplication::windowIcon());
    QVERIFY(!QFile::exists(XdgAutostart::entryPath()));
    QVERIFY(!QFile::exists(XdgAutostart::iconPath()));
    // The folders the program made are gone down to the user's file; the data
    // home stays.
    QVERIFY(dataHome.exists());
    if (!usersFile.isEmpty())
        QVERIFY(QFile::exists(dataHome.filePath(usersFile)));
    if (!keptFolder.isEmpty())
        QVERIFY(QFileInfo(dataHome.filePath(keptFolder)).isDir());
    if (!goneFolder.isEmpty())
        QVERIFY2(!QFileInfo::exists(dataHome.filePath(goneFolder)), qPrintable(goneFolder));
    // Off when already off is no failure.
    m_autostart.setStartsWithSession(false, QStringLiteral("/usr/bin/kelvo-led"),
                                     QGuiApplication::windowIcon());
}

void XdgAutostartTest::configHomeNotAbsoluteFallsBackToHome_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addRow("relative") << QByteArray("relative/config");
    QTest::addRow("dot") << QByteArray(".");
    QTest::addRow("empty") << QByteArray();
}

void XdgAutostartTest::configHomeNotAbsoluteFallsBackToHome()
{
    QFETCH(QByteArray, value);
    qputenv("XDG_CONFIG_HOME", value);
    // Run from a folder of its own, where a relative path would land.
    const QString working = m_home->filePath(QStringLiteral("working"));
    QVERIFY(QDir().mkpath(working));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working));
    // Puts the working folder back on every way out, including the early return of a failed check,
    // so later tests do not run from a folder that is about to be deleted.
    const struct Back {
        QString folder;
        ~Back() { QDir::setCurrent(folder); }
    } back{before};

    m_autostart.writeAutoStartValue(true);
    m_autostart.setStartsWithSession(true, QStringLiteral("/usr/bin/kelvo-led"),
                                     QGuiApplication::windowIcon());

    const QString fallback = m_home->path() + QStringLiteral("/.config");
    QCOMPARE(XdgAutostart::entryPath(), fallback + QStringLiteral("/autostart/VuderARI.desktop"));
    QCOMPARE(XdgAutostart::makerSettingsPath(), fallback + QStringLiteral("/VuderARI.conf"));
    QVERIFY(QFile::exists(XdgAutostart::entryPath()));
    QCOMPARE(QSettings(XdgAutostart::makerSettingsPath(), QSettings::IniFormat)
                 .value("AutoStart")
                 .toInt(),
             1);
    // Nothing may have landed in the working folder: "relative/config" would show as a folder, "."
    // as files directly in it. Hidden names are listed too, while the dot entries are left out
    // because they would always be there.
    QCOMPARE(QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void XdgAutostartTest::unwritableAutostartFolderFails_data()
{
    QTest::addColumn<bool>("fileInPlace");
    QTest::addColumn<bool>("entryThere");
    QTest::addColumn<QString>("reason");
    QTest::addRow("a file in the folder's place") << true << false << "Not a directory";
    QTest::addRow("read-only folder") << false << false << "Permission denied";
    QTest::addRow("read-only folder with an entry") << false << true << "Permission denied";
}

void XdgAutostartTest::unwritableAutostartFolderFails()
{
    QFETCH(bool, fileInPlace);
    QFETCH(bool, entryThere);
    QFETCH(QString, reason);
    const QString folder = configHome() + QStringLiteral("/autostart");
    const QString program = QStringLiteral("/usr/bin/kelvo-led");
    // Has to come before the folder loses its write permission, since the entry could not be
    // created afterwards.
    if (entryThere)
        m_autostart.setStartsWithSession(true, program, QGuiApplication::windowIcon());
    const QByteArray entryBefore = contents(XdgAutostart::entryPath());
    if (fileInPlace) {
        QVERIFY(QDir().mkpath(configHome()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    } else {
        QVERIFY(QDir().mkpath(folder));
        // Without write permission files in the folder can be neither created nor removed, but an
        // existing entry can still be found and read for the comparisons below.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Gives the write permission back on every way out, so that the temporary folder can be
    // emptied and deleted.
    const struct RestoreMode {
        QString folder;
        ~RestoreMode()
        {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } restore{folder};
    // Declared after the guard above and therefore destroyed before it, so the permissions are
    // restored once this object is gone.
    const PermissionsHold asAUser;

    // Turns the outcome into text: the exception's message, or an empty string when the call
    // succeeded.
    const auto failure = [&](bool on) {
        try {
            m_autostart.setStartsWithSession(on, program, QGuiApplication::windowIcon());
        } catch (const std::runtime_error &error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    };
    // On: the reason, and nothing left behind that only the entry would name.
    QVERIFY2(failure(true).contains(reason), qPrintable(failure(true)));
    // A failed attempt leaves an existing entry byte for byte as it was. Without one, both sides
    // are empty.
    QCOMPARE(contents(XdgAutostart::entryPath()), entryBefore);
    // The icon may exist only where the earlier successful call put it; a failed first attempt has
    // to leave none.
    QCOMPARE(QFile::exists(XdgAutostart::iconPath()), entryThere);
    // Off: a failure only where an entry stays.
    const QString offFailure = failure(false);
    // An existing entry cannot be removed from the read-only folder, so switching off must fail
    // with the reason. In the other two rows there is nothing to remove, and that counts as
    // success.
    QVERIFY2(entryThere ? offFailure.contains(reason) : offFailure.isEmpty(),
             qPrintable(offFailure));
    QCOMPARE(QFile::exists(XdgAutostart::entryPath()), entryThere);
    if (fileInPlace)
        QCOMPARE(contents(folder), QByteArray("not a folder"));
}

// The value has to be stored as a number: the text "true" would read back as 0 through toInt().
// The second write must replace the first.
void XdgAutostartTest::autoStartValue()
{
    const QString file = configHome() + QStringLiteral("/VuderARI.conf");
    m_autostart.writeAutoStartValue(true);
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("AutoStart").toInt(), 1);
    m_autostart.writeAutoStartValue(false);
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("AutoStart").toInt(), 0);
}

void XdgAutostartTest::autoStartValueUnwritableThrows()
{
    // A plain file takes the place of the configuration folder, so the settings file cannot be
    // created beneath it.
    QFile blocker(configHome());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        m_autostart.writeAutoStartValue(true);
        // Reached only if nothing was thrown; without it a silent failure to write would pass the
        // test.
        QFAIL("no error");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QString("Failed to set data for 'AutoStart'"));
    }
}

QTEST_MAIN(XdgAutostartTest)
#include "tst_xdg_autostart.moc"
