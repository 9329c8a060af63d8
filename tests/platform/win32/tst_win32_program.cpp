// The Windows program itself under Wine (or on Windows): a second start is
// refused by the named mutex and ends with status 0, and the session's end
// (WM_QUERYENDSESSION, then WM_ENDSESSION) takes the exit path, which writes
// the settings file.
#include <QtTest>

#include <windows.h>

namespace {

bool mutexExists()
{
    const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, L"Kelvo LED");
    if (!mutex)
        return false;
    ::CloseHandle(mutex);
    return true;
}

struct Search {
    DWORD process;
    std::vector<HWND> windows;
};

BOOL CALLBACK collect(HWND hwnd, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    if (owner == search->process)
        search->windows.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> topLevelWindowsOf(qint64 process)
{
    Search search{DWORD(process), {}};
    ::EnumWindows(&collect, reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

} // namespace

class Win32ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartEndsAndSessionEndClosesLikeExit();
};

void Win32ProgramTest::secondStartEndsAndSessionEndClosesLikeExit()
{
    QVERIFY2(!mutexExists(), "another instance runs");
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("kelvo-led.exe"));
    QVERIFY(QFile::copy(QStringLiteral(KELVO_PROGRAM), program));

    QProcess first;
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mutexExists(), 20000);
    // Past the splash: the strip and the tray icons are up.
    QTest::qWait(3000);

    QProcess second;
    second.start(program, {QStringLiteral("argument")});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    const std::vector<HWND> windows = topLevelWindowsOf(first.processId());
    QVERIFY(!windows.empty());
    for (HWND hwnd : windows) {
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(hwnd, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    }
    for (HWND hwnd : windows) {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(hwnd, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("VuderAri.xml"))));
    QVERIFY(!mutexExists());
}

QTEST_GUILESS_MAIN(Win32ProgramTest)
#include "tst_win32_program.moc"
