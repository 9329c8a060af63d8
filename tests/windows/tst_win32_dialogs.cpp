// The about box and the options dialog on the Windows desktop: a fixed frame
// with no sizing border and no minimise or maximise box, which the system
// reports as border, not as a sizing edge, wherever the pointer is on it.
#include "forms/frmAbout.h"
#include "forms/frmMain.h"
#include "forms/frmOption.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <windows.h>

#include <functional>
#include <memory>

using MakeDialog = std::function<std::unique_ptr<QDialog>(TMainForm &)>;
Q_DECLARE_METATYPE(MakeDialog)

class Win32DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void fixedFrame_data();
    void fixedFrame();
};

void Win32DialogsTest::fixedFrame_data()
{
    QTest::addColumn<MakeDialog>("make");
    QTest::addColumn<QSize>("clientSize");
    QTest::newRow("about box") << MakeDialog([](TMainForm &main) -> std::unique_ptr<QDialog> {
        return std::make_unique<TAboutForm>(main);
    }) << QSize(529, 268);
    QTest::newRow("options dialog") << MakeDialog([](TMainForm &main) -> std::unique_ptr<QDialog> {
        return std::make_unique<TOptionForm>(&main);
    }) << QSize(336, 419);
}

void Win32DialogsTest::fixedFrame()
{
    QFETCH(MakeDialog, make);
    QFETCH(QSize, clientSize);
    QTemporaryDir folder;
    const std::unique_ptr<Platform> platform = chooseBackend()->createPlatform();
    TMainForm main(*platform, folder.path());
    main.storage().setValue(QStringLiteral("Language"), QStringLiteral("English"));
    const std::unique_ptr<QDialog> dialog = make(main);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    const auto hwnd = reinterpret_cast<HWND>(dialog->winId());
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    QCOMPARE(style & WS_THICKFRAME, 0);
    QCOMPARE(style & WS_MAXIMIZEBOX, 0);
    QCOMPARE(style & WS_MINIMIZEBOX, 0);
    RECT client{};
    QVERIFY(::GetClientRect(hwnd, &client));
    QCOMPARE(QSize(client.right, client.bottom), clientSize * dialog->devicePixelRatio());

    // The corners and the middle of each edge of the outer frame.
    RECT frame{};
    QVERIFY(::GetWindowRect(hwnd, &frame));
    const LONG xs[] = {frame.left, (frame.left + frame.right) / 2, frame.right - 1};
    const LONG ys[] = {frame.top, (frame.top + frame.bottom) / 2, frame.bottom - 1};
    for (const LONG x : xs) {
        for (const LONG y : ys) {
            const LRESULT hit = ::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y));
            QVERIFY2(hit < HTLEFT || hit > HTBOTTOMRIGHT,
                     qPrintable(QStringLiteral("%1, %2 is a sizing edge (%3)").arg(x).arg(y).arg(hit)));
        }
    }
}

QTEST_MAIN(Win32DialogsTest)
#include "tst_win32_dialogs.moc"
