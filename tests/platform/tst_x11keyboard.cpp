// The X11 keyboard backend against a real X server, with the keyboard driven
// and read by other clients (xdotool, xset).
#include "XSession.h"

#include "platform/x11/X11Keyboard.h"

#include <QGuiApplication>
#include <QThread>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(LockKey)

namespace {

const QString xdotool = QStringLiteral("xdotool");
const QString xset = QStringLiteral("xset");

bool ledOn(LockKey key)
{
    const XSession::Leds leds = XSession::leds();
    switch (key) {
    case LockKey::Caps:
        return leds.caps;
    case LockKey::Num:
        return leds.num;
    case LockKey::Scroll:
        return leds.scroll;
    }
    return false;
}

void runOk(const QString &program, const QStringList &arguments)
{
    bool ok = false;
    XSession::run(program, arguments, &ok);
    QVERIFY2(ok, qPrintable(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))));
}

void addKeyRows()
{
    QTest::addColumn<LockKey>("key");
    QTest::addColumn<QString>("keysym");
    QTest::addRow("Caps Lock") << LockKey::Caps << QStringLiteral("Caps_Lock");
    QTest::addRow("Num Lock") << LockKey::Num << QStringLiteral("Num_Lock");
    QTest::addRow("Scroll Lock") << LockKey::Scroll << QStringLiteral("Scroll_Lock");
}

} // namespace

class X11KeyboardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<X11Keyboard> keyboard;

    std::uint16_t state(LockKey key) { return keyboard->keyState(key); }
    void resetKeyboard();

private slots:
    void initTestCase();
    void init() { resetKeyboard(); }
    void cleanup() { resetKeyboard(); }

    void toggleFollowsOtherClients_data();
    void toggleFollowsOtherClients();
    void heldKeyCountsAsOn_data();
    void heldKeyCountsAsOn();
    void setLockedIsSeenByOtherClients_data();
    void setLockedIsSeenByOtherClients();
    void changeShowsWithoutEventLoop();
    void followsKeymapChange();
    void scrollLockKeyLocks_data();
    void scrollLockKeyLocks();
    void noticeFollowsEveryChange_data();
    void noticeFollowsEveryChange();
    void noNoticeForOtherKeys();
    void withoutEventsPollsAndSendsNoNotice();
};

void X11KeyboardTest::resetKeyboard()
{
    runOk(xdotool, {QStringLiteral("keyup"), QStringLiteral("Caps_Lock"),
                    QStringLiteral("Num_Lock"), QStringLiteral("Scroll_Lock")});
    XSession::resetLocks();
    const XSession::Leds leds = XSession::leds();
    QVERIFY(!leds.caps && !leds.num && !leds.scroll);
    for (LockKey key : {LockKey::Caps, LockKey::Num, LockKey::Scroll})
        QTRY_COMPARE(state(key), std::uint16_t(0));
}

void X11KeyboardTest::initTestCase()
{
    keyboard = std::make_unique<X11Keyboard>();
}

void X11KeyboardTest::toggleFollowsOtherClients_data()
{
    QTest::addColumn<LockKey>("key");
    QTest::addColumn<QStringList>("turnOn");
    QTest::addColumn<QStringList>("turnOff");
    const QStringList caps{xdotool, QStringLiteral("key"), QStringLiteral("Caps_Lock")};
    const QStringList num{xdotool, QStringLiteral("key"), QStringLiteral("Num_Lock")};
    // No modifier carries Scroll Lock on the default keymap: another client
    // sets its indicator.
    const QStringList scrollOn{xset, QStringLiteral("led"), QStringLiteral("named"),
                               QStringLiteral("Scroll Lock")};
    const QStringList scrollOff{xset, QStringLiteral("-led"), QStringLiteral("named"),
                                QStringLiteral("Scroll Lock")};
    QTest::addRow("Caps Lock by key") << LockKey::Caps << caps << caps;
    QTest::addRow("Num Lock by key") << LockKey::Num << num << num;
    QTest::addRow("Scroll Lock by indicator") << LockKey::Scroll << scrollOn << scrollOff;
}

void X11KeyboardTest::toggleFollowsOtherClients()
{
    QFETCH(LockKey, key);
    QFETCH(QStringList, turnOn);
    QFETCH(QStringList, turnOff);

    runOk(turnOn.first(), turnOn.mid(1));
    QVERIFY(ledOn(key));
    QTRY_COMPARE(state(key), Keyboard::toggledBit);
    for (LockKey other : {LockKey::Caps, LockKey::Num, LockKey::Scroll}) {
        if (other != key)
            QCOMPARE(state(other), std::uint16_t(0));
    }

    runOk(turnOff.first(), turnOff.mid(1));
    QVERIFY(!ledOn(key));
    QTRY_COMPARE(state(key), std::uint16_t(0));
}

void X11KeyboardTest::heldKeyCountsAsOn_data()
{
    addKeyRows();
}

void X11KeyboardTest::heldKeyCountsAsOn()
{
    QFETCH(LockKey, key);
    QFETCH(QString, keysym);

    runOk(xdotool, {QStringLiteral("keydown"), keysym});
    QTRY_COMPARE(state(key), std::uint16_t(Keyboard::heldBit | Keyboard::toggledBit));
    runOk(xdotool, {QStringLiteral("keyup"), keysym});
    QTRY_COMPARE(state(key), Keyboard::toggledBit);

    // Pressed again to unlock: still on while held (the keymap unlocks Caps
    // and Num Lock at the release, a press unlocks Scroll Lock), off after.
    runOk(xdotool, {QStringLiteral("keydown"), keysym});
    QTRY_VERIFY(state(key) & Keyboard::heldBit);
    runOk(xdotool, {QStringLiteral("keyup"), keysym});
    QTRY_COMPARE(state(key), std::uint16_t(0));
}

void X11KeyboardTest::setLockedIsSeenByOtherClients_data()
{
    addKeyRows();
}

void X11KeyboardTest::setLockedIsSeenByOtherClients()
{
    QFETCH(LockKey, key);

    QVERIFY(keyboard->setLocked(key, true));
    QVERIFY(ledOn(key)); // at once, without waiting
    QCOMPARE(state(key), Keyboard::toggledBit);
    QVERIFY(keyboard->setLocked(key, true));
    QVERIFY(ledOn(key));

    QVERIFY(keyboard->setLocked(key, false));
    QVERIFY(!ledOn(key));
    QCOMPARE(state(key), std::uint16_t(0));
}

// A caller that never returns to the event loop gets no events, so the
// backend has to ask the server; it must not keep showing the old state.
void X11KeyboardTest::changeShowsWithoutEventLoop()
{
    QCOMPARE(state(LockKey::Caps), std::uint16_t(0));
    QCOMPARE(state(LockKey::Num), std::uint16_t(0));
    QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("Caps_Lock"),
                                QStringLiteral("keydown"), QStringLiteral("Num_Lock")});
    QThread::msleep(150);
    QCOMPARE(state(LockKey::Caps), Keyboard::toggledBit);
    QCOMPARE(state(LockKey::Num), std::uint16_t(Keyboard::heldBit | Keyboard::toggledBit));
}

// Another keymap moves Caps Lock to the Escape key; held and locked states
// follow it there.
void X11KeyboardTest::followsKeymapChange()
{
    runOk(QStringLiteral("setxkbmap"), {QStringLiteral("-option"), QStringLiteral("caps:swapescape")});
    runOk(xdotool, {QStringLiteral("keydown"), QStringLiteral("Caps_Lock")});
    QTRY_COMPARE(state(LockKey::Caps), std::uint16_t(Keyboard::heldBit | Keyboard::toggledBit));
    runOk(xdotool, {QStringLiteral("keyup"), QStringLiteral("Caps_Lock")});
    QTRY_COMPARE(state(LockKey::Caps), Keyboard::toggledBit);
    QVERIFY(keyboard->setLocked(LockKey::Caps, false));
    QVERIFY(!ledOn(LockKey::Caps));

    runOk(QStringLiteral("setxkbmap"), {QStringLiteral("-option"), QString()});
    runOk(xdotool, {QStringLiteral("keydown"), QStringLiteral("Caps_Lock")});
    QTRY_COMPARE(state(LockKey::Caps), std::uint16_t(Keyboard::heldBit | Keyboard::toggledBit));
}

void X11KeyboardTest::scrollLockKeyLocks_data()
{
    QTest::addColumn<QStringList>("keymapChange"); // for xmodmap, none if empty
    QTest::addColumn<bool>("held");
    QTest::addRow("default keymap, no lock of its own") << QStringList{} << false;
    QTest::addRow("held down, repeating") << QStringList{} << true;
    QTest::addRow("keymap with a lock of its own")
        << QStringList{QStringLiteral("-e"), QStringLiteral("add mod3 = Scroll_Lock")} << false;
}

// Each press of the key toggles the session's Scroll Lock once: by the
// backend where the keymap gives the key no lock, by the keymap where it does.
void X11KeyboardTest::scrollLockKeyLocks()
{
    QFETCH(QStringList, keymapChange);
    QFETCH(bool, held);
    if (!keymapChange.isEmpty())
        runOk(QStringLiteral("xmodmap"), keymapChange);
    // Repeats fast and soon, so that a held key repeats many times.
    runOk(xset, {QStringLiteral("r"), QStringLiteral("rate"), QStringLiteral("100"), QStringLiteral("50")});
    const QString scroll = QStringLiteral("Scroll_Lock");
    for (bool on : {true, false, true, false}) {
        if (held) {
            runOk(xdotool, {QStringLiteral("keydown"), scroll});
            QTest::qWait(500);
            runOk(xdotool, {QStringLiteral("keyup"), scroll});
        } else {
            runOk(xdotool, {QStringLiteral("key"), scroll});
        }
        QTRY_COMPARE(ledOn(LockKey::Scroll), on);
        QTRY_COMPARE(state(LockKey::Scroll), on ? Keyboard::toggledBit : std::uint16_t(0));
    }
    runOk(xset, {QStringLiteral("r"), QStringLiteral("rate")});
    if (!keymapChange.isEmpty())
        runOk(QStringLiteral("xmodmap"), {QStringLiteral("-e"), QStringLiteral("remove mod3 = Scroll_Lock")});
}

void X11KeyboardTest::noticeFollowsEveryChange_data()
{
    QTest::addColumn<LockKey>("key");
    QTest::addColumn<QString>("keysym");
    QTest::addColumn<bool>("byKeys");
    QTest::addRow("Caps Lock by key") << LockKey::Caps << QStringLiteral("Caps_Lock") << true;
    QTest::addRow("Num Lock by key") << LockKey::Num << QStringLiteral("Num_Lock") << true;
    QTest::addRow("Scroll Lock by key") << LockKey::Scroll << QStringLiteral("Scroll_Lock") << true;
    QTest::addRow("Caps Lock by XKB") << LockKey::Caps << QStringLiteral("Caps_Lock") << false;
    QTest::addRow("Num Lock by XKB") << LockKey::Num << QStringLiteral("Num_Lock") << false;
    QTest::addRow("Scroll Lock by XKB")
        << LockKey::Scroll << QStringLiteral("Scroll_Lock") << false;
}

// Each step changes what keyState reports, and a notice comes after the
// change: what the notice's receiver reads is already the new state.
void X11KeyboardTest::noticeFollowsEveryChange()
{
    QFETCH(LockKey, key);
    QFETCH(QString, keysym);
    QFETCH(bool, byKeys);
    int notices = 0;
    std::uint16_t seen = 0;
    QVERIFY(keyboard->watchChanges([&] {
        ++notices;
        seen = state(key);
    }));
    struct Step {
        const char *what;
        std::uint16_t after;
    };
    const std::uint16_t both = Keyboard::heldBit | Keyboard::toggledBit;
    // Pressed and held, released, held again to unlock, released.
    const std::vector<Step> keySteps{{"keydown", both}, {"keyup", Keyboard::toggledBit},
                                     {"keydown", Keyboard::heldBit}, {"keyup", 0}};
    const std::vector<Step> xkbSteps{{"on", Keyboard::toggledBit}, {"off", 0}};
    for (const Step &step : byKeys ? keySteps : xkbSteps) {
        const int before = notices;
        if (byKeys)
            runOk(xdotool, {QLatin1String(step.what), keysym});
        else
            XSession::lockByXkb(keysym, step.after != 0);
        QTRY_VERIFY2(notices > before, step.what);
        // Caps and Num Lock unlock at the release: while held again, both bits.
        const std::uint16_t expected =
            key != LockKey::Scroll && step.after == Keyboard::heldBit ? both : step.after;
        QTRY_COMPARE(seen, expected);
        QCOMPARE(state(key), expected);
    }
    keyboard->watchChanges([] {});
}

// Typing and modifiers wake the program only as far as reading the event.
void X11KeyboardTest::noNoticeForOtherKeys()
{
    int notices = 0;
    QVERIFY(keyboard->watchChanges([&] { ++notices; }));
    // What the clean-up between cases changed is told first.
    QTest::qWait(300);
    notices = 0;
    runOk(xdotool, {QStringLiteral("key"), QStringLiteral("a"), QStringLiteral("shift+b"),
                    QStringLiteral("ctrl"), QStringLiteral("space")});
    QTest::qWait(300);
    QCOMPARE(notices, 0);
    // The notice still works after them.
    runOk(xdotool, {QStringLiteral("key"), QStringLiteral("Caps_Lock")});
    QTRY_VERIFY(notices > 0);
    keyboard->watchChanges([] {});
}

// As on a server without the events: no notice, yet every poll is right,
// held keys included.
void X11KeyboardTest::withoutEventsPollsAndSendsNoNotice()
{
    X11Keyboard polled(X11Keyboard::Events::Ignore);
    bool told = false;
    QVERIFY(!polled.watchChanges([&] { told = true; }));
    runOk(xdotool, {QStringLiteral("keydown"), QStringLiteral("Num_Lock")});
    QTRY_COMPARE(polled.keyState(LockKey::Num),
                 std::uint16_t(Keyboard::heldBit | Keyboard::toggledBit));
    runOk(xdotool, {QStringLiteral("keyup"), QStringLiteral("Num_Lock")});
    XSession::lockByXkb(QStringLiteral("Scroll_Lock"), true);
    QTRY_COMPARE(polled.keyState(LockKey::Scroll), Keyboard::toggledBit);
    QTRY_COMPARE(polled.keyState(LockKey::Num), Keyboard::toggledBit);
    QTest::qWait(100);
    QVERIFY(!told);
}

QTEST_MAIN(X11KeyboardTest)
#include "tst_x11keyboard.moc"
