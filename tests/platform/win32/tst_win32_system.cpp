// The Windows backend's system parts: the registry values of the autostart,
// the instance guard between processes, the program's own path in a folder
// with Korean letters and blanks, and the system locale.
#include "platform/win32/Win32Autostart.h"
#include "platform/win32/Win32SystemLocale.h"

#include <QtTest>

#include <windows.h>

namespace {

const wchar_t makerKey[] = L"Software\\VuderARI";
const wchar_t runKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Absent, unreadable and of another type all give nullopt, which keeps a stored 0 apart from no
// value.
std::optional<DWORD> dwordValue(const wchar_t *key, const wchar_t *name)
{
    // On entry, size must tell how many bytes the buffer holds.
    DWORD value = 0, size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// A REG_SZ value only; any other type reads as none.
std::optional<QString> stringValue(const wchar_t *key, const wchar_t *name)
{
    wchar_t value[1024] = {};
    // In bytes, not characters. A text that does not fit makes the call fail and reads as none.
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, value,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    // RegGetValueW ends the text with a zero even if the stored data has none, so no length is
    // needed.
    return QString::fromWCharArray(value);
}

const QString helper = QStringLiteral(KELVO_PLATFORM_HELPER);

QString readLine(QProcess &process)
{
    // Waits up to about ten seconds for a whole line, so that half a line is not taken for the
    // answer. Trimming then drops the line end, "\r\n" from a Windows text stream.
    for (int i = 0; i < 100 && !process.canReadLine(); ++i)
        process.waitForReadyRead(100);
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace

class Win32SystemTest : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase();
    void autostartValuesAreWrittenAndRemoved();
    void secondClaimIsRefusedAndHandsItsArgumentOver();
    void claimIsFreeAgainWhenTheHolderEnds();
    void programPathInAFolderWithKoreanLettersAndBlanks();
    void systemLocale();
};

// The cases write to the real registry of the user who runs them. This runs even after a failed
// case, which could otherwise leave a Run value that Windows would start at the next logon.
void Win32SystemTest::cleanupTestCase()
{
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, runKey, L"VuderARI");
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, makerKey, L"AutoStart");
}

void Win32SystemTest::autostartValuesAreWrittenAndRemoved()
{
    Win32Autostart autostart;
    const QString program = QStringLiteral("C:/Program Files/켈보 LED/kelvo-led.exe");

    autostart.writeAutoStartValue(true);
    autostart.setStartsWithSession(true, program, QIcon());
    QCOMPARE(dwordValue(makerKey, L"AutoStart"), std::optional<DWORD>(1));
    QCOMPARE(stringValue(runKey, L"VuderARI"),
             std::optional<QString>(QStringLiteral("\"C:\\Program Files\\켈보 LED\\kelvo-led.exe\"")));

    autostart.writeAutoStartValue(false);
    autostart.setStartsWithSession(false, program, QIcon());
    QCOMPARE(dwordValue(makerKey, L"AutoStart"), std::optional<DWORD>(0));
    QCOMPARE(stringValue(runKey, L"VuderARI"), std::nullopt);
    // Removing what is not there is no failure.
    autostart.setStartsWithSession(false, program, QIcon());
}

void Win32SystemTest::secondClaimIsRefusedAndHandsItsArgumentOver()
{
    // The process id keeps the name apart from the program's own mutex and from another run of
    // this test.
    const QString name = QStringLiteral("Kelvo LED test %1").arg(::GetCurrentProcessId());
    QProcess holder;
    holder.start(helper, {QStringLiteral("claim"), name, QString()});
    QVERIFY(holder.waitForStarted());
    // The helper prints "held" once it has the claim and is receiving; without this wait the
    // second process could win the claim.
    QCOMPARE(readLine(holder), QStringLiteral("held"));

    // The argument comes from the narrow command line, in the ANSI code
    // page (here 1252).
    const QStringList arguments = {QStringLiteral("Größe \"in quotes\""), QString(),
                                   QStringLiteral("last")};
    // One holder serves all three rounds, so "last" also shows that it still receives after an
    // empty message.
    for (const QString &argument : arguments) {
        QProcess second;
        second.start(helper, {QStringLiteral("claim"), name, argument});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        // The helper ends with 0 for "unavailable" too, so the word, not the exit code, proves the
        // refusal.
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(),
                 QStringLiteral("taken"));
        QCOMPARE(readLine(holder), argument);
    }
    // The helper looks at its input every 100 ms and quits once the pipe is closed.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
}

void Win32SystemTest::claimIsFreeAgainWhenTheHolderEnds()
{
    const QString name = QStringLiteral("Kelvo LED again %1").arg(::GetCurrentProcessId());
    // Both rounds use the same name, so "held" in the second shows that the killed process's claim
    // is gone.
    for (int round = 0; round < 2; ++round) {
        QProcess holder;
        holder.start(helper, {QStringLiteral("claim"), name, QString()});
        QCOMPARE(readLine(holder), QStringLiteral("held"));
        // However it ends, the system drops the mutex with the process.
        holder.kill();
        // The mutex goes with the process, so the next round must not start before the end.
        QVERIFY(holder.waitForFinished(10000));
    }
}

void Win32SystemTest::programPathInAFolderWithKoreanLettersAndBlanks()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("켈보 LED 폴더"));
    QVERIFY(QDir().mkpath(folder));
    const QString copy = folder + QStringLiteral("/win32_platform_helper.exe");
    QVERIFY(QFile::copy(helper, copy));
    QProcess process;
    process.start(copy, {QStringLiteral("path")});
    QVERIFY(process.waitForFinished(10000));
    // The helper prints UTF-8, so a path that had passed through code page 1252 on its way would
    // show here by its lost Korean letters.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
             QFileInfo(copy).absoluteFilePath());
}

void Win32SystemTest::systemLocale()
{
    // Run twice: with a Korean system locale (LCID 1042) and without.
    const QString expected = qEnvironmentVariable("KELVO_EXPECTED_LOCALE");
    // The expected name comes from whoever starts the test; a run without it is skipped, not
    // failed.
    if (expected.isEmpty())
        QSKIP("no expected locale given");
    const LocaleName locale = Win32SystemLocale().defaultLocale();
    // Language and territory are joined to the form of the variable, "ko" and "KR" to "ko_KR".
    QCOMPARE(locale.language + QLatin1Char('_') + locale.territory, expected);
    if (expected == QLatin1String("ko_KR"))
        QCOMPARE(::GetSystemDefaultLCID(), LCID(1042));
}

// No case opens a window, so the application without a GUI is enough for the processes and the
// registry.
QTEST_GUILESS_MAIN(Win32SystemTest)
#include "tst_win32_system.moc"
