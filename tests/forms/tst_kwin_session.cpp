// The built program in a headless KWin Wayland session
// (tools/wayland/kwin-session.sh), where it runs on XWayland: the lock keys
// are pressed by the test's own fake-input client while a native Wayland
// window has the focus (XWayland's own state then stands still), and the
// program must show the compositor's state in its StatusNotifierItems and on
// the strip as the compositor draws it; a click on an item must switch the
// compositor's real lock. The program's menu entry grants it KWin's
// interfaces as an installed program's would; without it, it says so once.
#include "ImageSearch.h"
#include "KwinSession.h"
#include "KwinTestClient.h"
#include "SniHost.h"
#include "SniWatcher.h"
#include "XSession.h"

#include "controls/ImageList.h"
#include "forms/MainFormArt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

namespace {

const QStringList lockKeyInterfaces = {"org_kde_kwin_keystate", "org_kde_kwin_fake_input"};

// Long enough for the splash, the first tick and a loaded machine.
constexpr int itemsTimeoutMs = 20000;

// The monitor's tick is 300 ms; the rest is for delivery to the panel and
// the compositor's next frame on a loaded machine.
constexpr qint64 shownWithinMs = 300 + 200;

// Where the strip stands at the top right (AlignType 3), clear of the native window.
QRect stripArea(const QImage &screen)
{
    return QRect(screen.width() - 400, 0, 400, 100);
}

QImage pictureOf(const SniItem &item)
{
    for (const QImage &picture : item.pictures) {
        if (picture.size() == QSize(16, 16))
            return picture;
    }
    return {};
}

} // namespace

class KwinSessionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void theStateFollowsTheCompositorWhileANativeWindowHasTheFocus_data();
    void theStateFollowsTheCompositorWhileANativeWindowHasTheFocus();
    void aClickSwitchesTheCompositorsLock_data();
    void aClickSwitchesTheCompositorsLock();
    void withoutTheGrantTheUserIsToldOnceAndNothingIsSwitched();

private:
    void addKeyColumns();
    void copyProgram(QTemporaryDir &folder);
    void startProgram(QTemporaryDir &folder);
    void waitForItems();
    void focusANativeWindow();
    bool stripShows(QColor colour, bool *captured);
    QImage keyPicture(int index) const;
    std::vector<unsigned long> dialogsOfTheProgram();

    std::unique_ptr<KwinTestClient> m_client;
    std::unique_ptr<SniWatcher> m_watcher;
    std::unique_ptr<SniHost> m_host;
    // The program's copies: one its menu entry grants KWin's interfaces, one not.
    QTemporaryDir m_granted;
    QTemporaryDir m_portable;
    std::map<QString, QString> m_items; // by tooltip
    QProcess m_program;
    QProcess m_nativeWindow;
    ImageList m_pictures;
};

void KwinSessionTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("KELVO_KWIN_PID"))
        QSKIP("needs the KWin session of tools/wayland/kwin-session.sh");
    copyProgram(m_granted);
    copyProgram(m_portable);
    QVERIFY(KwinSession::grant("kelvo-led-under-test", m_granted.filePath("kelvo-led"),
                               lockKeyInterfaces));
    // This binary presses keys and takes screenshots, as KWin grants it.
    QVERIFY(KwinSession::grant("kelvo-led-test", QCoreApplication::applicationFilePath(),
                               lockKeyInterfaces, {"org.kde.KWin.ScreenShot2"}));
    // KWin reads new desktop files on its own time, and grants at connection:
    // once it grants this binary, it knows the program's entry too.
    QTRY_VERIFY_WITH_TIMEOUT((m_client = std::make_unique<KwinTestClient>())->granted(), 10000);
    const QString bus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    m_watcher = std::make_unique<SniWatcher>(bus);
    QVERIFY(m_watcher->start());
    m_host = std::make_unique<SniHost>(bus);
    QVERIFY(m_host->registerWithWatcher());
    MainFormArt::fillImageList(m_pictures);
}

void KwinSessionTest::cleanup()
{
    for (QProcess *process : {&m_program, &m_nativeWindow}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
    // The next case starts from unlocked keys.
    for (std::uint32_t key : {0u, 1u}) {
        if (m_client->locked(key).value_or(false))
            m_client->tap(key == 0 ? KwinTestClient::capsLockCode : KwinTestClient::numLockCode);
        QVERIFY(!m_client->locked(key).value_or(true));
    }
    QTRY_COMPARE(int(m_watcher->registeredItems().size()), 0);
}

void KwinSessionTest::addKeyColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::uint32_t>("key");
    QTest::addColumn<std::uint32_t>("code");
    QTest::addColumn<int>("onPicture");
    QTest::addColumn<QColor>("onColour");
    QTest::addRow("Caps Lock") << "Caps Lock" << 0u << KwinTestClient::capsLockCode << 0
                               << QColor(0x20, 0x40, 0xe0);
    QTest::addRow("Num Lock") << "Num Lock" << 1u << KwinTestClient::numLockCode << 2
                              << QColor(0xe0, 0x30, 0x10);
}

// A copy of the program in a folder of its own.
void KwinSessionTest::copyProgram(QTemporaryDir &folder)
{
    const QString program = folder.filePath("kelvo-led");
    QVERIFY(QFile::copy(KELVO_PROGRAM, program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QDir(folder.path()).mkdir("Language"));
    for (const char *name : {"Korea.dat", "English.dat"})
        QVERIFY(QFile::copy(QString(KELVO_LANGUAGE_FOLDER "/") + name,
                            folder.filePath(QString("Language/") + name)));
}

// Caps Lock and Num Lock each with an on-colour of their own, the strip at the top right.
void KwinSessionTest::startProgram(QTemporaryDir &folder)
{
    QFile settings(folder.filePath("VuderAri.xml"));
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  <KelvoLDE>\r\n"
                   "    <Language>English</Language>\r\n    <AlignType>3</AlignType>\r\n"
                   "    <CapsOnColor>14696480</CapsOnColor>\r\n    <NumOnColor>1061088</NumOnColor>\r\n"
                   "  </KelvoLDE>\r\n</Configuration>\r\n");
    settings.close();
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(folder.filePath("kelvo-led"));
    QVERIFY(m_program.waitForStarted());
}

// The three items, by their tooltips, each past the first tick: all keys are off.
void KwinSessionTest::waitForItems()
{
    QTRY_COMPARE_WITH_TIMEOUT(int(m_watcher->registeredItems().size()), 3, itemsTimeoutMs);
    m_items.clear();
    for (const QString &item : m_watcher->registeredItems()) {
        if (const auto read = m_host->read(item))
            m_items[read->toolTipTitle] = item;
    }
    QCOMPARE(int(m_items.size()), 3);
    for (const auto &[name, picture] : {std::pair{"Caps Lock", 1}, {"Num Lock", 3}}) {
        QTRY_VERIFY_WITH_TIMEOUT(pictureOf(*m_host->read(m_items[name])) == keyPicture(picture),
                                 itemsTimeoutMs);
    }
}

// A native Wayland window, which KWin gives the focus, clear of the strip.
void KwinSessionTest::focusANativeWindow()
{
    m_nativeWindow.start("weston-eventdemo", {});
    QVERIFY2(m_nativeWindow.waitForStarted(), "weston-eventdemo did not start");
    std::optional<KwinSession::ActiveWindow> active;
    QTRY_VERIFY_WITH_TIMEOUT((active = KwinSession::activeWindow()) &&
                                 active->pid == m_nativeWindow.processId(),
                             XSession::windowManagerTimeoutMs);
    const std::optional<QImage> screen = KwinSession::captureWorkspace();
    QVERIFY(screen);
    QVERIFY2(!active->frame.intersects(stripArea(*screen)), "the native window covers the strip");
}

// Whether the strip, as the compositor shows it, has a letter in that colour.
bool KwinSessionTest::stripShows(QColor colour, bool *captured)
{
    const std::optional<QImage> screen = KwinSession::captureWorkspace();
    *captured = screen.has_value();
    return screen && holdsColour(*screen, stripArea(*screen), colour);
}

QImage KwinSessionTest::keyPicture(int index) const
{
    return m_pictures.icon(index).pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

void KwinSessionTest::theStateFollowsTheCompositorWhileANativeWindowHasTheFocus_data()
{
    addKeyColumns();
}

void KwinSessionTest::theStateFollowsTheCompositorWhileANativeWindowHasTheFocus()
{
    QFETCH(QString, name);
    QFETCH(std::uint32_t, code);
    QFETCH(int, onPicture);
    QFETCH(QColor, onColour);
    startProgram(m_granted);
    waitForItems();
    focusANativeWindow();
    bool captured = false;
    QVERIFY(!stripShows(onColour, &captured));
    QVERIFY2(captured, "ScreenShot2 gave no picture");
    const XSession::Leds xwaylandBefore = XSession::leds();

    for (const bool on : {true, false}) {
        m_client->tap(code);
        QElapsedTimer sinceTap;
        sinceTap.start();
        const QImage picture = keyPicture(on ? onPicture : onPicture + 1);
        QTRY_VERIFY_WITH_TIMEOUT(pictureOf(*m_host->read(m_items[name])) == picture, 5000);
        const qint64 iconMs = sinceTap.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(stripShows(onColour, &captured) == on, 5000);
        const qint64 stripMs = sinceTap.elapsed();
        qInfo("%s %s: the icon showed it after %lld ms, the strip by %lld ms", qPrintable(name),
              on ? "on" : "off", iconMs, stripMs);
        QVERIFY2(iconMs <= shownWithinMs, "the icon was late");
        // A screenshot takes its time; the strip changes in the same tick.
        QVERIFY2(stripMs <= iconMs + shownWithinMs, "the strip was late");
    }
    // XWayland never heard of the change while the native window had the
    // focus: the program showed the compositor's state, not XWayland's.
    const XSession::Leds xwaylandAfter = XSession::leds();
    QCOMPARE(xwaylandAfter.caps, xwaylandBefore.caps);
    QCOMPARE(xwaylandAfter.num, xwaylandBefore.num);
}

void KwinSessionTest::aClickSwitchesTheCompositorsLock_data()
{
    addKeyColumns();
}

// The click switches the lock for the whole session: the test's own client
// of the compositor sees it, while the focus is on a native window.
void KwinSessionTest::aClickSwitchesTheCompositorsLock()
{
    QFETCH(QString, name);
    QFETCH(std::uint32_t, key);
    QFETCH(int, onPicture);
    startProgram(m_granted);
    waitForItems();
    focusANativeWindow();
    for (const bool on : {true, false}) {
        // A second click within the double-click time would be a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QVERIFY(m_host->click(m_items[name], "Activate", 10, 10));
        QTRY_COMPARE(m_client->locked(key), std::optional<bool>(on));
        const QImage picture = keyPicture(on ? onPicture : onPicture + 1);
        QTRY_VERIFY(pictureOf(*m_host->read(m_items[name])) == picture);
    }
    QVERIFY(dialogsOfTheProgram().empty());
}

// A portable copy that no menu entry grants the interfaces: the user is told
// at the start what to do, a click switches nothing and tells nothing again.
void KwinSessionTest::withoutTheGrantTheUserIsToldOnceAndNothingIsSwitched()
{
    startProgram(m_portable);
    waitForItems();
    QTRY_COMPARE_WITH_TIMEOUT(int(dialogsOfTheProgram().size()), 1, itemsTimeoutMs);
    QVERIFY(m_host->click(m_items["Caps Lock"], "Activate", 10, 10));
    QTest::qWait(700); // two ticks of the key monitor
    QCOMPARE(m_client->locked(0), std::optional<bool>(false));
    QVERIFY(pictureOf(*m_host->read(m_items["Caps Lock"])) == keyPicture(1));
    QCOMPARE(int(dialogsOfTheProgram().size()), 1);
}

// The program's dialog windows on XWayland, as the window manager lists them.
std::vector<unsigned long> KwinSessionTest::dialogsOfTheProgram()
{
    std::vector<unsigned long> dialogs;
    for (unsigned long window : XSession::clientList()) {
        if (!window)
            continue; // an empty list
        const QStringList pid = XSession::property(window, "_NET_WM_PID");
        if (pid.value(0).toLongLong() == m_program.processId() &&
            XSession::property(window, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DIALOG"))
            dialogs.push_back(window);
    }
    return dialogs;
}

QTEST_MAIN(KwinSessionTest)
#include "tst_kwin_session.moc"
