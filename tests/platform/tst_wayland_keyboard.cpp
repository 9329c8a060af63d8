// The Wayland keyboard on a real compositor: on KWin (granted its key state
// and fake input by a desktop file naming this binary) and on sway, which
// offers neither. XWayland's part is a stand-in at the platform seam, and the
// keyboard LEDs a folder tree of the test's own: no machine these tests run
// on has keyboards with LEDs.
#include "KwinSession.h"
#include "KwinTestClient.h"

#include "platform/wayland/KernelLeds.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <memory>

Q_DECLARE_METATYPE(LockControl)

namespace {

const QStringList lockKeyInterfaces = {"org_kde_kwin_keystate", "org_kde_kwin_fake_input"};

constexpr std::uint16_t toggled = Keyboard::toggledBit;
constexpr std::uint16_t held = Keyboard::heldBit;

// XWayland's keyboard as the test sets it.
class XwaylandStandIn final : public Keyboard {
public:
    std::array<std::uint16_t, 3> words{};
    bool reportsChanges = false;

    std::uint16_t keyState(LockKey key) override { return words[std::size_t(key)]; }
    bool setLocked(LockKey, bool) override { return true; }
    bool watchChanges(std::function<void()>) override { return reportsChanges; }
};

// Which compositor this run was registered for.
bool onKwin()
{
    return !qEnvironmentVariableIsEmpty("KELVO_KWIN_PID");
}

} // namespace

class WaylandKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachKeyComesFromItsTruestSource_data();
    void eachKeyComesFromItsTruestSource();
    void onlyTheCompositorsOwnLockIsSwitched();
    void changesAreReportedOnlyWhereEverySourceTellsThem();

private:
    void setLed(const QString &entry, int brightness);
    std::unique_ptr<WaylandKeyboard> keyboard(XwaylandStandIn *&xwayland);

    std::shared_ptr<WaylandConnection> m_connection;
    std::unique_ptr<KwinTestClient> m_client;
    std::unique_ptr<QTemporaryDir> m_leds;
};

void WaylandKeyboardTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("needs a Wayland session of tools/wayland/kwin-session.sh or sway-session.sh");
    if (onKwin()) {
        QVERIFY(KwinSession::grant("kelvo-led-keyboard-test", QCoreApplication::applicationFilePath(),
                                   lockKeyInterfaces));
        // KWin reads new desktop files on its own time, and grants at connection.
        QTRY_VERIFY_WITH_TIMEOUT((m_client = std::make_unique<KwinTestClient>())->granted(), 10000);
    }
    m_connection = WaylandConnection::connectToSession();
    QVERIFY(m_connection);
    QCOMPARE(m_connection->offers("org_kde_kwin_keystate"), onKwin());
}

void WaylandKeyboardTest::init()
{
    m_leds = std::make_unique<QTemporaryDir>();
}

void WaylandKeyboardTest::cleanup()
{
    if (!m_client)
        return;
    for (const std::uint32_t key : {0u, 1u}) {
        if (m_client->locked(key).value_or(false))
            m_client->tap(key == 0 ? KwinTestClient::capsLockCode : KwinTestClient::numLockCode);
    }
}

void WaylandKeyboardTest::setLed(const QString &entry, int brightness)
{
    QVERIFY(QDir(m_leds->path()).mkpath(entry));
    QFile file(m_leds->filePath(entry + "/brightness"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::number(brightness) + '\n');
}

std::unique_ptr<WaylandKeyboard> WaylandKeyboardTest::keyboard(XwaylandStandIn *&xwayland)
{
    auto standIn = std::make_unique<XwaylandStandIn>();
    xwayland = standIn.get();
    return std::make_unique<WaylandKeyboard>(m_connection, std::move(standIn),
                                             std::make_unique<KernelLeds>(m_leds->path()));
}

void WaylandKeyboardTest::eachKeyComesFromItsTruestSource_data()
{
    QTest::addColumn<QList<int>>("leds");       // Caps, Num, Scroll: -1 none, else brightness
    QTest::addColumn<QList<int>>("xwayland");   // state words
    QTest::addColumn<QList<int>>("onKwin");     // expected: on (1) or off (0)
    QTest::addColumn<QList<int>>("elsewhere");
    // The compositor's keys are all unlocked here.
    QTest::addRow("no LEDs: XWayland")
        << QList<int>{-1, -1, -1} << QList<int>{toggled, 0, toggled}
        << QList<int>{0, 0, 1} << QList<int>{1, 0, 1};
    QTest::addRow("LEDs over XWayland")
        << QList<int>{0, 1, 1} << QList<int>{toggled, 0, 0}
        << QList<int>{0, 0, 1} << QList<int>{0, 1, 1};
    QTest::addRow("a key held in an X window counts as on")
        << QList<int>{0, 0, 0} << QList<int>{held, held, held}
        << QList<int>{1, 1, 1} << QList<int>{1, 1, 1};
}

// KWin's key state wins for Caps Lock and Num Lock; the LEDs, where a
// keyboard has them, for the rest; XWayland last. Held keys come from XWayland.
void WaylandKeyboardTest::eachKeyComesFromItsTruestSource()
{
    QFETCH(QList<int>, leds);
    QFETCH(QList<int>, xwayland);
    QFETCH(QList<int>, onKwin);
    QFETCH(QList<int>, elsewhere);
    const char *const names[] = {"input4::capslock", "input4::numlock", "input4::scrolllock"};
    for (int key = 0; key < 3; ++key) {
        if (leds[key] >= 0)
            setLed(names[key], leds[key]);
    }
    XwaylandStandIn *standIn = nullptr;
    const auto keys = keyboard(standIn);
    for (int key = 0; key < 3; ++key)
        standIn->words[std::size_t(key)] = std::uint16_t(xwayland[key]);
    const QList<int> &expected = ::onKwin() ? onKwin : elsewhere;
    for (int key = 0; key < 3; ++key)
        QCOMPARE(int(keys->keyState(LockKey(key)) != 0), expected[key]);
}

// On KWin a Caps Lock or Num Lock switched is the compositor's own; Scroll
// Lock, which KWin neither reports nor locks, and every key on a compositor
// without fake input, is refused with the reason, never faked on XWayland.
void WaylandKeyboardTest::onlyTheCompositorsOwnLockIsSwitched()
{
    XwaylandStandIn *standIn = nullptr;
    const auto keys = keyboard(standIn);
    for (const LockKey key : {LockKey::Caps, LockKey::Num}) {
        if (!::onKwin()) {
            QCOMPARE(keys->lockControl(key), LockControl::NotOffered);
            QVERIFY(!keys->setLocked(key, true));
            continue;
        }
        QCOMPARE(keys->lockControl(key), LockControl::Available);
        for (const bool on : {true, false}) {
            QVERIFY(keys->setLocked(key, on));
            QCOMPARE(m_client->locked(std::uint32_t(key)), std::optional<bool>(on));
            QCOMPARE(bool(keys->keyState(key) & toggled), on);
        }
    }
    QCOMPARE(keys->lockControl(LockKey::Scroll), LockControl::NotOffered);
    QVERIFY(!keys->setLocked(LockKey::Scroll, true));
}

// The caller may stop polling only where every key's changes are told: KWin's
// key state for Caps and Num Lock, XWayland's events for the rest; never
// with keyboard LEDs, which tell nothing.
void WaylandKeyboardTest::changesAreReportedOnlyWhereEverySourceTellsThem()
{
    int notices = 0;
    const auto count = [&notices] { ++notices; };
    XwaylandStandIn *standIn = nullptr;
    {
        setLed("input4::scrolllock", 0);
        const auto keys = keyboard(standIn);
        standIn->reportsChanges = true;
        QVERIFY(!keys->watchChanges(count));
    }
    QVERIFY(QDir(m_leds->filePath("input4::scrolllock")).removeRecursively());
    const auto keys = keyboard(standIn);
    QVERIFY(!keys->watchChanges(count)); // XWayland reports nothing
    standIn->reportsChanges = true;
    QCOMPARE(keys->watchChanges(count), ::onKwin());
    if (!::onKwin())
        return;
    m_client->tap(KwinTestClient::numLockCode);
    QTRY_VERIFY(notices > 0);
    QVERIFY(keys->keyState(LockKey::Num) & toggled);
}

QTEST_GUILESS_MAIN(WaylandKeyboardTest)
#include "tst_wayland_keyboard.moc"
