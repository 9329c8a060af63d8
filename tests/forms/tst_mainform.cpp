// The main window on a real X server with openbox and trayer: splash, strip,
// colour key, live lock keys and tray icons, as other clients see them.
#include "Backdrop.h"
#include "XSession.h"

#include "controls/ImageList.h"
#include "controls/ShadowLabel.h"
#include "controls/TrayIcon.h"
#include "forms/MainFormArt.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"
#include "platform/x11/X11Keyboard.h"
#include "settings/FormStorage.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// The one seam mocked here: a keyboard that fails, as no real X server will,
// until it is told to recover (with every lock off).
class FailingKeyboard : public Keyboard {
public:
    bool failing = true;
    int reads = 0;

    std::uint16_t keyState(LockKey) override
    {
        ++reads;
        if (failing)
            throw std::runtime_error("keyboard unplugged");
        return 0;
    }
    bool setLocked(LockKey, bool) override { return false; }
};

// A keyboard whose Caps Lock changes while a tick reads it, with the notice
// coming right then, as it would in a loop nested inside the tick.
class ChangingKeyboard : public Keyboard {
public:
    std::function<void()> onChange;
    bool capsOn = false;
    bool changeOnRead = false;

    std::uint16_t keyState(LockKey key) override
    {
        const std::uint16_t word = key == LockKey::Caps && capsOn ? toggledBit : 0;
        if (key == LockKey::Caps && std::exchange(changeOnRead, false)) {
            capsOn = !capsOn;
            onChange();
        }
        return word;
    }
    bool setLocked(LockKey, bool) override { return false; }
    bool watchChanges(std::function<void()> notice) override
    {
        onChange = std::move(notice);
        return true;
    }
};

// The general error boxes open now.
std::vector<QMessageBox *> openErrorBoxes()
{
    std::vector<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->objectName() == "GeneralErrorBox")
            boxes.push_back(box);
    }
    return boxes;
}

QColor lime()
{
    return QColor(0, 255, 0);
}

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void splashThenStrip();
    void stripLayout_data();
    void stripLayout();
    void positionOutsideTheTableKeepsTheWindow();
    void windowsProgramsFileFindsItsKoreanFont();
    void whitePassesClicksLettersDoNot();
    void monitorFollowsKeys_data();
    void monitorFollowsKeys();
    void heldKeyCountsAsOn();
    void monitorFollowsEveryChange_data();
    void monitorFollowsEveryChange();
    void changeDuringTickIsShown();
    void tickWithoutChangeTouchesNothing();
    void trayClickTogglesKey();
    void eachTrayIconHasAWindowClassOfItsOwn_data();
    void eachTrayIconHasAWindowClassOfItsOwn();
    void otherButtonsDoNotToggle();
    void trayHostRestartBringsShownIconsBack();
    void closeRemovesTheIcons();
    void errorInHandlerShowsBoxAndGoesOn();
    void failingMonitorShowsOneBoxAtATime();

private:
    void startForm();
    void startStrip();
    template <typename T>
    T *part(const char *name) const
    {
        return m_form->findChild<T *>(QString::fromLatin1(name));
    }
    FormStorage &store() const { return m_form->storage(); }
    QRect stripOnScreen() const { return XSession::geometry(m_form->winId()); }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<TMainForm> m_form;
    // The tray host that replaces the harness's one in the restart case.
    QProcess m_trayer;
};

void MainFormTest::initTestCase()
{
    // As the program entry sets them: the error box's title, the icons' first picture.
    QApplication::setApplicationDisplayName("Kelvo LED");
    QApplication::setWindowIcon(MainFormArt::programIcon());
}

void MainFormTest::cleanupTestCase()
{
    if (m_trayer.state() != QProcess::NotRunning) {
        m_trayer.terminate();
        m_trayer.waitForFinished();
    }
}

void MainFormTest::init()
{
    XSession::resetLocks();
    m_folder = std::make_unique<QTemporaryDir>();
    m_platform = chooseBackend()->createPlatform();
}

void MainFormTest::cleanup()
{
    // A case that failed with a key held down lets it go.
    XSession::xdotool({"keyup", "Caps_Lock", "Num_Lock", "Scroll_Lock"});
    m_form.reset();
    m_platform.reset();
    m_folder.reset();
    XSession::resetLocks();
}

void MainFormTest::startForm()
{
    m_form = std::make_unique<TMainForm>(*m_platform, m_folder->path());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

// The strip without waiting out the splash.
void MainFormTest::startStrip()
{
    startForm();
    m_form->Timer1Timer();
    QTRY_COMPARE(int(XSession::trayIcons().size()), 3);
}

void MainFormTest::splashThenStrip()
{
    startForm();
    const QRect splash = stripOnScreen();
    QCOMPARE(splash.size(), QSize(189, 34));
    QCOMPARE(splash.topLeft(), QPoint((1024 - 189) / 2, (768 - 34) / 2));
    // Not a window the window manager lists for taskbars and switchers.
    QVERIFY(XSession::overrideRedirect(m_form->winId()));
    const std::vector<unsigned long> listed = XSession::clientList();
    QVERIFY(std::find(listed.begin(), listed.end(), m_form->winId()) == listed.end());

    // The banner shows, and for well over a second nothing else does.
    QImage shot = m_form->screen()->grabWindow(0).toImage();
    QVERIFY(shot.pixelColor(splash.center()) != QColor(Qt::white));
    QTest::qWait(1500);
    QVERIFY(part<QLabel>("Image1"));
    QVERIFY(XSession::trayIcons().empty());

    // Then the strip, at the default top-right place, with three icons.
    QVERIFY(XSession::waitForTrayIcons(3, 3000));
    QVERIFY(!part<QLabel>("Image1"));
    const QRect strip = stripOnScreen();
    QCOMPARE(strip.top(), 10);
    QCOMPARE(strip.right() + 1, 1024 - 60);
    QVERIFY(XSession::overrideRedirect(m_form->winId()));
}

void MainFormTest::stripLayout_data()
{
    QTest::addColumn<int>("alignType");
    QTest::addColumn<bool>("caps");
    QTest::addColumn<bool>("num");
    QTest::addColumn<bool>("scroll");
    QTest::addRow("defaults, top right") << 3 << true << true << true;
    QTest::addRow("top left") << 1 << true << true << true;
    QTest::addRow("top centre, only Num") << 2 << false << true << false;
    QTest::addRow("centre, only Scroll") << 5 << false << false << true;
    QTest::addRow("middle right, Caps and Scroll") << 6 << true << false << true;
    QTest::addRow("bottom centre") << 8 << true << true << true;
    QTest::addRow("bottom right, nothing shown") << 9 << false << false << false;
}

void MainFormTest::stripLayout()
{
    QFETCH(int, alignType);
    QFETCH(bool, caps);
    QFETCH(bool, num);
    QFETCH(bool, scroll);
    startStrip();
    store().setValue("AlignType", alignType);
    store().setValue("isCapsLed", caps);
    store().setValue("isNumLed", num);
    store().setValue("isScrollLed", scroll);
    m_form->ApplySettings();

    // Shown labels stand side by side from the left edge, each followed by
    // 15 pixels, the last by 25.
    int expectedWidth = 0;
    const std::pair<ShadowLabel *, bool> labels[] = {
        {part<ShadowLabel>("RxLabel1"), caps},
        {part<ShadowLabel>("RxLabel2"), num},
        {part<ShadowLabel>("RxLabel3"), scroll}};
    for (auto [label, shown] : labels) {
        QCOMPARE(label->isVisible(), shown);
        if (shown) {
            QCOMPARE(label->x(), expectedWidth);
            QCOMPARE(label->y(), 0);
            expectedWidth += label->width() + 15;
        }
    }
    expectedWidth += 10;
    const int labelHeight = part<ShadowLabel>("RxLabel1")->height();

    QTRY_COMPARE(stripOnScreen().size(), QSize(expectedWidth, labelHeight));
    const QRect strip = stripOnScreen();
    const int column = (alignType - 1) % 3;
    const int row = (alignType - 1) / 3;
    const int lefts[] = {40, 512 - strip.width() / 2, 1024 - strip.width() - 60};
    const int tops[] = {10, 384 - strip.height() / 2, 768 - strip.height() - 10};
    QCOMPARE(strip.topLeft(), QPoint(lefts[column], tops[row]));
}

// The Windows program writes a Korean font name in code page 949, one
// reference per byte: the strip still finds that font.
void MainFormTest::windowsProgramsFileFindsItsKoreanFont()
{
    QFile file(m_folder->filePath("VuderAri.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n"
               "  <KelvoLDE>\r\n    <FormVersion>0</FormVersion>\r\n"
               "    <FontName>&#xB3;&#xAA;&#xB4;&#xAE;&#xB0;&#xED;&#xB5;&#xF1;</FontName>\r\n"
               "    <FontSize>12</FontSize>\r\n  </KelvoLDE>\r\n</Configuration>\r\n");
    file.close();
    startStrip();
    const QFont font = part<ShadowLabel>("RxLabel1")->font();
    QCOMPARE(font.family(), QStringLiteral("나눔고딕"));
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("NanumGothic"));
}

void MainFormTest::positionOutsideTheTableKeepsTheWindow()
{
    startForm();
    store().setValue("AlignType", 0);
    m_form->Timer1Timer();
    // Right after the splash the corner stays where the banner stood.
    QTRY_COMPARE(stripOnScreen().topLeft(), QPoint((1024 - 189) / 2, (768 - 34) / 2));
    for (int alignType : {-1, 10}) {
        store().setValue("AlignType", alignType);
        m_form->ApplySettings();
        QTest::qWait(100);
        QCOMPARE(stripOnScreen().topLeft(), QPoint((1024 - 189) / 2, (768 - 34) / 2));
    }
}

void MainFormTest::whitePassesClicksLettersDoNot()
{
    Backdrop below;
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    startStrip();
    QTest::qWait(400);
    m_form->raise();

    const QRect strip = stripOnScreen();
    // The see-through gap at the strip's right end.
    const QPoint white(strip.right() - 4, strip.center().y());
    // A letter pixel: a non-white pixel of the strip's own picture.
    const QImage picture = m_form->grab().toImage();
    QPoint letter(-1, -1);
    for (int y = 0; y < picture.height() && letter.x() < 0; ++y)
        for (int x = 0; x < picture.width() / 2; ++x)
            if (picture.pixel(x, y) != qRgb(255, 255, 255)) {
                letter = strip.topLeft() + QPoint(x, y);
                break;
            }
    QVERIFY2(letter.x() >= 0, "no letter pixel on the strip");

    auto clickAt = [](QPoint p) {
        XSession::xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
        QTest::qWait(200);
    };
    clickAt(white);
    QTRY_COMPARE(below.presses, 1);
    clickAt(letter);
    QCOMPARE(below.presses, 1);
    // And on the screen a white pixel of the strip shows what is below.
    below.setColor(QColor(10, 20, 200));
    below.update();
    QTest::qWait(200);
    const QImage shot = m_form->screen()->grabWindow(0).toImage();
    QCOMPARE(shot.pixelColor(white), QColor(10, 20, 200));
}

void MainFormTest::monitorFollowsKeys_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("trayIcon");
    QTest::addColumn<int>("pictureBase");
    QTest::addColumn<QStringList>("toggle");
    QTest::addColumn<QStringList>("untoggle");
    QTest::addRow("Caps Lock") << "RxLabel1" << "JvTrayIcon1" << 0
                               << QStringList{"xdotool", "key", "Caps_Lock"}
                               << QStringList{"xdotool", "key", "Caps_Lock"};
    QTest::addRow("Num Lock") << "RxLabel2" << "JvTrayIcon2" << 2
                              << QStringList{"xdotool", "key", "Num_Lock"}
                              << QStringList{"xdotool", "key", "Num_Lock"};
    QTest::addRow("Scroll Lock") << "RxLabel3" << "JvTrayIcon3" << 4
                                 << QStringList{"xdotool", "key", "Scroll_Lock"}
                                 << QStringList{"xdotool", "key", "Scroll_Lock"};
}

void MainFormTest::monitorFollowsKeys()
{
    QFETCH(QString, label);
    QFETCH(QString, trayIcon);
    QFETCH(int, pictureBase);
    QFETCH(QStringList, toggle);
    QFETCH(QStringList, untoggle);
    startStrip();
    // Letters large enough to have pixels of the pure on-colour.
    store().setValue("FontSize", 14);
    m_form->ApplySettings();
    auto *led = m_form->findChild<ShadowLabel *>(label);
    auto *icon = m_form->findChild<TrayIcon *>(trayIcon);
    const auto *pictures = part<ImageList>("ImageList1");

    // The first tick shows every key, off ones too.
    QTRY_COMPARE(icon->tag(), 1);
    QCOMPARE(led->fontColor(), QColor(Qt::black));
    QCOMPARE(icon->icon().cacheKey(), pictures->icon(pictureBase + 1).cacheKey());

    XSession::run(toggle.first(), toggle.mid(1));
    QTRY_COMPARE_WITH_TIMEOUT(icon->tag(), 0, 1000);
    QCOMPARE(led->fontColor(), lime());
    QCOMPARE(icon->icon().cacheKey(), pictures->icon(pictureBase).cacheKey());
    // The screen shows the on-colour in the label's letters.
    QTest::qWait(100);
    const QRect area(stripOnScreen().topLeft() + led->pos(), led->size());
    const QImage shot = m_form->screen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                     area.height()).toImage();
    bool sawLime = false;
    for (int y = 0; y < shot.height() && !sawLime; ++y)
        for (int x = 0; x < shot.width() && !sawLime; ++x)
            sawLime = shot.pixelColor(x, y) == lime();
    QVERIFY(sawLime);

    XSession::run(untoggle.first(), untoggle.mid(1));
    QTRY_COMPARE_WITH_TIMEOUT(icon->tag(), 1, 1000);
    QCOMPARE(led->fontColor(), QColor(Qt::black));
    QCOMPARE(icon->icon().cacheKey(), pictures->icon(pictureBase + 1).cacheKey());
}

void MainFormTest::heldKeyCountsAsOn()
{
    startStrip();
    auto *scroll = part<TrayIcon>("JvTrayIcon3");
    QTRY_COMPARE(scroll->tag(), 1);
    XSession::xdotool({"key", "Scroll_Lock"});
    QTRY_VERIFY(XSession::leds().scroll);
    QTRY_COMPARE_WITH_TIMEOUT(scroll->tag(), 0, 1000);
    // Pressed to turn it off: its light goes off, yet it counts as on until
    // the key is released.
    XSession::xdotool({"keydown", "Scroll_Lock"});
    QTRY_VERIFY(!XSession::leds().scroll);
    QTest::qWait(700);
    QCOMPARE(scroll->tag(), 0);
    XSession::xdotool({"keyup", "Scroll_Lock"});
    QTRY_COMPARE_WITH_TIMEOUT(scroll->tag(), 1, 1000);
}

void MainFormTest::monitorFollowsEveryChange_data()
{
    QTest::addColumn<bool>("polled"); // the keyboard's events unavailable
    QTest::addColumn<int>("key");     // RxLabel, JvTrayIcon and picture base by number
    QTest::addColumn<QString>("keysym");
    QTest::addColumn<bool>("byKeys"); // else by XKB from another client
    const std::array<QString, 3> keysyms{"Caps_Lock", "Num_Lock", "Scroll_Lock"};
    for (int key = 0; key < 3; ++key) {
        const QString name = QString(keysyms[key]).replace('_', ' ');
        QTest::addRow("%s by key", qPrintable(name)) << false << key << keysyms[key] << true;
        QTest::addRow("%s by XKB", qPrintable(name)) << false << key << keysyms[key] << false;
    }
    QTest::addRow("polled, Caps Lock by key") << true << 0 << keysyms[0] << true;
    QTest::addRow("polled, Num Lock by XKB") << true << 1 << keysyms[1] << false;
    // Without raw key events the Scroll Lock key of the default keymap locks
    // nothing (it counts as on only while held): another client locks it.
    QTest::addRow("polled, Scroll Lock by XKB") << true << 2 << keysyms[2] << false;
}

// Where the keyboard tells of every change, Timer2 never runs and each change
// is shown all the same, a held key as on until it is released; where it
// cannot, the 300 ms tick does the job.
void MainFormTest::monitorFollowsEveryChange()
{
    QFETCH(bool, polled);
    QFETCH(int, key);
    QFETCH(QString, keysym);
    QFETCH(bool, byKeys);
    if (polled)
        m_platform->keyboard = std::make_unique<X11Keyboard>(X11Keyboard::Events::Ignore);
    startStrip();
    const QString number = QString::number(key + 1);
    auto *led = part<ShadowLabel>(qPrintable("RxLabel" + number));
    auto *icon = part<TrayIcon>(qPrintable("JvTrayIcon" + number));
    const auto *pictures = part<ImageList>("ImageList1");
    const auto *timer = part<QTimer>("Timer2");
    auto checkTimer = [&] {
        QCOMPARE(timer->isActive(), polled);
        QCOMPARE(timer->interval(), 300);
    };
    checkTimer();
    QTRY_COMPARE(icon->tag(), 1);

    struct Step {
        QString what;
        int shown;
    };
    // Pressed, released, pressed again to unlock (on while held), released.
    const std::vector<Step> keySteps{{"keydown", 0}, {"keyup", 0}, {"keydown", 0}, {"keyup", 1}};
    const std::vector<Step> xkbSteps{{"on", 0}, {"off", 1}};
    for (const Step &step : byKeys ? keySteps : xkbSteps) {
        const int before = icon->tag();
        if (byKeys)
            XSession::xdotool({step.what, keysym});
        else
            XSession::lockByXkb(keysym, step.shown == 0);
        if (step.shown == before)
            QTest::qWait(500); // longer than a tick: nothing may change meanwhile
        QTRY_COMPARE(icon->tag(), step.shown);
        QCOMPARE(led->fontColor(), step.shown == 0 ? lime() : QColor(Qt::black));
        QCOMPARE(icon->icon().cacheKey(), pictures->icon(key * 2 + step.shown).cacheKey());
    }
    checkTimer();
}

// A change told while a tick runs is shown by a tick of its own after it.
void MainFormTest::changeDuringTickIsShown()
{
    auto keyboard = std::make_unique<ChangingKeyboard>();
    ChangingKeyboard &changing = *keyboard;
    m_platform->keyboard = std::move(keyboard);
    startStrip();
    auto *caps = part<TrayIcon>("JvTrayIcon1");
    QCOMPARE(caps->tag(), 1);
    QVERIFY(!part<QTimer>("Timer2")->isActive());

    changing.changeOnRead = true;
    changing.onChange();
    // The first read saw it off; the one after the change, on.
    QCOMPARE(caps->tag(), 0);
    QCOMPARE(part<ShadowLabel>("RxLabel1")->fontColor(), lime());
}

void MainFormTest::tickWithoutChangeTouchesNothing()
{
    startStrip();
    XSession::xdotool({"key", "Caps_Lock"});
    auto *caps = part<ShadowLabel>("RxLabel1");
    QTRY_COMPARE(caps->fontColor(), lime());
    QSignalSpy changes(caps, &ShadowLabel::appearanceChanged);
    // A new on-colour is read only when the key turns on again.
    store().setValue("CapsOnColor", 255);
    for (int i = 0; i < 5; ++i)
        m_form->Timer2Timer();
    QTest::qWait(700);
    QCOMPARE(caps->fontColor(), lime());
    QCOMPARE(changes.count(), 0);
    XSession::xdotool({"key", "Caps_Lock"});
    QTRY_COMPARE(caps->fontColor(), QColor(Qt::black));
    XSession::xdotool({"key", "Caps_Lock"});
    QTRY_COMPARE(caps->fontColor(), QColor(255, 0, 0));
}

void MainFormTest::trayClickTogglesKey()
{
    startStrip();
    // Added Scroll, Num, Caps: the first added stands rightmost.
    const std::vector<QPoint> icons = XSession::trayIcons();
    QCOMPARE(int(icons.size()), 3);
    const QPoint capsIcon = icons[2];
    auto click = [&](const char *times) {
        XSession::xdotool({"mousemove", QString::number(capsIcon.x()), QString::number(capsIcon.y()),
                           "click", "--repeat", times, "--delay", "80", "1"});
        // Clicks closer together would make a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    };
    click("1");
    QTRY_VERIFY(XSession::leds().caps);
    QTRY_COMPARE(part<TrayIcon>("JvTrayIcon1")->tag(), 0);
    click("1");
    QTRY_VERIFY(!XSession::leds().caps);
    // A double click toggles once.
    click("2");
    QTest::qWait(500);
    QVERIFY(XSession::leds().caps);
    QVERIFY(!XSession::leds().num && !XSession::leds().scroll);

    // Scroll Lock, which has no modifier, toggles too.
    XSession::xdotool({"mousemove", QString::number(icons[0].x()), QString::number(icons[0].y()),
                       "click", "1"});
    QTRY_VERIFY(XSession::leds().scroll);
}

void MainFormTest::eachTrayIconHasAWindowClassOfItsOwn_data()
{
    QTest::addColumn<int>("place"); // right to left
    QTest::addColumn<QString>("instanceEnd");
    QTest::addColumn<QString>("classEnd");
    QTest::addColumn<int>("led");
    QTest::addRow("Caps Lock") << 2 << "-caps-lock" << " Caps Lock" << 0;
    QTest::addRow("Num Lock") << 1 << "-num-lock" << " Num Lock" << 1;
    QTest::addRow("Scroll Lock") << 0 << "-scroll-lock" << " Scroll Lock" << 2;
}

// A tray that keeps one icon per window class and process (GNOME Shell's
// AppIndicator extension) must see three classes; each stays the program's
// own class with the key's name added, and its icon still docks and clicks.
void MainFormTest::eachTrayIconHasAWindowClassOfItsOwn()
{
    QFETCH(int, place);
    QFETCH(QString, instanceEnd);
    QFETCH(QString, classEnd);
    QFETCH(int, led);
    startStrip();
    auto unquoted = [](QStringList parts) {
        for (QString &part : parts)
            part.remove(QLatin1Char('"'));
        return parts;
    };
    const QStringList program = unquoted(XSession::property(m_form->winId(), "WM_CLASS"));
    QCOMPARE(program.size(), 2);
    const XSession::TrayIconWindow icon = XSession::trayIconWindows().at(place);
    QCOMPARE(unquoted(XSession::property(icon.window, "WM_CLASS")),
             (QStringList{program[0] + instanceEnd, program[1] + classEnd}));

    XSession::xdotool({"mousemove", QString::number(icon.centre.x()),
                       QString::number(icon.centre.y()), "click", "1"});
    auto on = [&] {
        const XSession::Leds now = XSession::leds();
        return std::array<bool, 3>{now.caps, now.num, now.scroll};
    };
    std::array<bool, 3> expected{};
    expected[size_t(led)] = true;
    QTRY_VERIFY(on() == expected);
}

void MainFormTest::otherButtonsDoNotToggle()
{
    startStrip();
    const QPoint numIcon = XSession::trayIcons().at(1);
    for (const char *button : {"3", "2"}) {
        XSession::xdotool({"mousemove", QString::number(numIcon.x()), QString::number(numIcon.y()),
                           "click", button});
        QTest::qWait(400);
        XSession::xdotool({"key", "Escape"});
    }
    QVERIFY(!XSession::leds().num);
    QVERIFY(!XSession::leds().caps);
}

void MainFormTest::trayHostRestartBringsShownIconsBack()
{
    startForm();
    store().setValue("isNumIcon", false);
    m_form->Timer1Timer();
    QVERIFY(XSession::waitForTrayIcons(2));

    XSession::stopHarnessTrayHost();
    QVERIFY(XSession::waitForTrayIcons(0));
    QVERIFY(XSession::startTrayHost(m_trayer));
    QVERIFY(XSession::waitForTrayIcons(2));
    // Exactly the shown icons, no doubles, also once things settle.
    QTest::qWait(1000);
    QCOMPARE(int(XSession::trayIcons().size()), 2);
    QVERIFY(!part<TrayIcon>("JvTrayIcon2")->isActive());
}

void MainFormTest::closeRemovesTheIcons()
{
    startStrip();
    m_form->close();
    m_form.reset();
    QVERIFY(XSession::waitForTrayIcons(0));
}

void MainFormTest::errorInHandlerShowsBoxAndGoesOn()
{
    m_platform->keyboard = std::make_unique<FailingKeyboard>();
    startForm();
    m_form->Timer1Timer();

    int boxes = 0;
    auto answerBox = [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible()) {
                box->accept();
                QCOMPARE(box->windowTitle(), QString("Kelvo LED"));
                QCOMPARE(box->text(), QString("keyboard unplugged."));
                QCOMPARE(box->icon(), QMessageBox::Critical);
                ++boxes;
            }
        }
    };
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, answerBox);
    answer.start(50);
    // Each tick fails and is reported; the monitor goes on ticking.
    QTRY_VERIFY_WITH_TIMEOUT(boxes >= 2, 5000);
}

void MainFormTest::failingMonitorShowsOneBoxAtATime()
{
    auto keyboard = std::make_unique<FailingKeyboard>();
    FailingKeyboard &failing = *keyboard;
    m_platform->keyboard = std::move(keyboard);
    startForm();
    m_form->Timer1Timer();

    // Watched from a timer: the box's own event loop runs the test's waits.
    int mostOpen = 0;
    int readsWhenOpened = -1;
    int readsWhileOpen = 0;
    int tagWhileOpen = -1;
    bool answered = false;
    QElapsedTimer sinceOpened;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        const std::vector<QMessageBox *> boxes = openErrorBoxes();
        mostOpen = std::max(mostOpen, int(boxes.size()));
        if (boxes.size() > 1 || answered) {
            // Enough seen: close them all, so that no nesting can hold the test.
            for (QMessageBox *box : boxes)
                box->accept();
            answered = true;
            return;
        }
        if (boxes.empty())
            return;
        if (!sinceOpened.isValid()) {
            sinceOpened.start();
            readsWhenOpened = failing.reads;
        } else if (sinceOpened.elapsed() > 1500 && failing.failing) {
            // The keyboard comes back while the box is still open.
            readsWhileOpen = failing.reads - readsWhenOpened;
            failing.failing = false;
        } else if (sinceOpened.elapsed() > 2500) {
            tagWhileOpen = part<TrayIcon>("JvTrayIcon1")->tag();
            boxes.front()->accept();
            answered = true;
        }
    });
    watch.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(answered, 8000);
    QTest::qWait(1000);

    QCOMPARE(mostOpen, 1);
    // Five ticks in 1.5 s, each failing: the monitor went on behind the box.
    QVERIFY2(readsWhileOpen >= 3, qPrintable(QString::number(readsWhileOpen)));
    // And once the keyboard answered, it showed the keys, the box still open.
    QCOMPARE(tagWhileOpen, 1);
    QVERIFY(openErrorBoxes().empty());
}

QTEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
