// The built program in a StatusNotifierItem tray: a session bus of the
// test's own with a watcher and a host that read the items and click them as
// a panel does, on a real X server without an XEmbed tray, where the keys and
// the menu are seen from outside. Without a watcher, or with an XEmbed tray
// on the display as well, the icons dock over XEmbed as elsewhere; the kind
// of tray is chosen again whenever a tray host of either kind appears.
#include "BrowserStandIn.h"
#include "ImageSearch.h"
#include "PrivateSessionBus.h"
#include "SniHost.h"
#include "SniWatcher.h"
#include "StateWordRows.h"
#include "XSession.h"

#include "controls/ImageList.h"
#include "forms/MainFormArt.h"
#include "forms/MakerSite.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// Each key as its item names it, with its pictures in the image list.
struct Key {
    QString name;
    int onPicture;
    int offPicture;
    bool XSession::Leds::*led;
};
const Key keys[] = {
    {"Caps Lock", 0, 1, &XSession::Leds::caps},
    {"Num Lock", 2, 3, &XSession::Leds::num},
    {"Scroll Lock", 4, 5, &XSession::Leds::scroll},
};

// Long enough for the splash, the first tick and a loaded machine.
constexpr int itemsTimeoutMs = 15000;

// The picture a panel of 16 pixels would show.
QImage pictureOf(const SniItem &item)
{
    for (const QImage &picture : item.pictures) {
        if (picture.size() == QSize(16, 16))
            return picture;
    }
    return {};
}

QImage screenShot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

} // namespace

class SniTrayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void itemsShowEachKeyWithItsPictureAndName();
    void activateTogglesTheKey_data();
    void activateTogglesTheKey();
    void theToolTipSaysTheKeysState_data();
    void theToolTipSaysTheKeysState();
    void contextMenuOpensOurMenuAtThePointer_data();
    void contextMenuOpensOurMenuAtThePointer();
    void itemsComeBackWhenTheWatcherRestarts_data();
    void itemsComeBackWhenTheWatcherRestarts();
    void exitFromTheMenuTakesTheItemsAway();
    void withoutAWatcherTheIconsDockOverXEmbed_data();
    void withoutAWatcherTheIconsDockOverXEmbed();
    void anXEmbedTrayIsPreferredToTheWatcher();
    void itemsRegisterWithAPanelThatStartsLater();
    void anXEmbedTrayThatStartsLaterTakesTheIconsOver();
    void theAccessibilityBridgeFollowsTheSession_data();
    void theAccessibilityBridgeFollowsTheSession();
    void theToolkitKeepsOffTheBusInAKdeSession();

private:
    void startPanel();
    void startXEmbedTray();
    void startProgram(const QByteArray &settings, const QString &busAddress);
    void startProgramInTray(const QByteArray &settings = {}, int items = 3);
    std::map<QString, QString> itemsByName();
    QImage keyPicture(int index) const;
    std::vector<unsigned long> programWindows();
    std::vector<unsigned long> menuWindows();
    unsigned long menuWindow();
    bool pastSplash();

    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<SniWatcher> m_watcher;
    std::unique_ptr<SniHost> m_host;
    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_program;
    QProcessEnvironment m_session; // variables the desktop's session sets
    QProcess m_xembedTray;
    BrowserStandIn m_browser;
    ImageList m_pictures;
};

void SniTrayTest::initTestCase()
{
    QVERIFY(m_browser.isValid());
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(!m_bus->address().isEmpty(), "dbus-daemon did not start");
    MainFormArt::fillImageList(m_pictures);
    startPanel();
}

// A panel's watcher, then its host: the toolkit chooses the D-Bus tray only
// where a host is registered.
void SniTrayTest::startPanel()
{
    m_watcher = std::make_unique<SniWatcher>(m_bus->address());
    QVERIFY(m_watcher->start());
    m_host = std::make_unique<SniHost>(m_bus->address());
    QVERIFY(m_host->registerWithWatcher());
    QVERIFY(m_watcher->isHostRegistered());
}

// An XEmbed tray host on the display, as many panels run beside their watcher.
void SniTrayTest::startXEmbedTray()
{
    QVERIFY(XSession::startTrayHost(m_xembedTray));
    bool owned = false;
    XSession::run(qEnvironmentVariable("XWAIT"), {"_NET_SYSTEM_TRAY_S0", "10000"}, &owned);
    QVERIFY2(owned, "the XEmbed tray took no selection");
}

void SniTrayTest::init()
{
    XSession::resetLocks();
    m_folder = std::make_unique<QTemporaryDir>();
    m_session.clear();
}

void SniTrayTest::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        if (!m_program.waitForFinished(5000)) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }
    if (m_xembedTray.state() != QProcess::NotRunning) {
        m_xembedTray.kill();
        m_xembedTray.waitForFinished();
    }
    if (!m_watcher || !m_watcher->isHostRegistered())
        startPanel();
    // The next case counts only its own program's items.
    QTRY_COMPARE(int(m_watcher->registeredItems().size()), 0);
    XSession::resetLocks();
}

// The program runs from a folder of its own with the language files beside
// it, on the bus given; `settings` are the elements of its settings file.
void SniTrayTest::startProgram(const QByteArray &settings, const QString &busAddress)
{
    const QString program = m_folder->filePath("kelvo-led");
    QVERIFY(QFile::copy(KELVO_PROGRAM, program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QDir(m_folder->path()).mkdir("Language"));
    for (const char *name : {"Korea.dat", "English.dat"})
        QVERIFY(QFile::copy(QString(KELVO_LANGUAGE_FOLDER "/") + name, m_folder->filePath(QString("Language/") + name)));
    if (!settings.isEmpty()) {
        QFile file(m_folder->filePath("VuderAri.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  <KelvoLDE>\r\n" +
                   settings + "  </KelvoLDE>\r\n</Configuration>\r\n");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    environment.insert(m_session);
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(program);
    QVERIFY(m_program.waitForStarted());
}

void SniTrayTest::startProgramInTray(const QByteArray &settings, int items)
{
    startProgram(settings, m_bus->address());
    QTRY_COMPARE_WITH_TIMEOUT(int(m_watcher->registeredItems().size()), items, itemsTimeoutMs);
}

// An image-list picture as the toolkit sends it at 16 pixels.
QImage SniTrayTest::keyPicture(int index) const
{
    return m_pictures.icon(index).pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The registered items by their tooltips, as the host reads them.
std::map<QString, QString> SniTrayTest::itemsByName()
{
    std::map<QString, QString> items;
    for (const QString &item : m_watcher->registeredItems()) {
        if (const auto read = m_host->read(item))
            items[read->toolTipTitle] = item;
    }
    return items;
}

// The program's shown windows.
std::vector<unsigned long> SniTrayTest::programWindows()
{
    QProcess search;
    // Finding nothing is an answer here, not a failure.
    search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(m_program.processId())});
    search.waitForFinished();
    std::vector<unsigned long> windows;
    for (const QByteArray &line : search.readAllStandardOutput().split('\n')) {
        if (const unsigned long window = line.toULong())
            windows.push_back(window);
    }
    return windows;
}

// The program's shown popup menus: its shown windows that bypass the window
// manager and are not the strip (a dock).
std::vector<unsigned long> SniTrayTest::menuWindows()
{
    std::vector<unsigned long> menus;
    for (const unsigned long window : programWindows()) {
        if (XSession::overrideRedirect(window) &&
            !XSession::property(window, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DOCK"))
            menus.push_back(window);
    }
    return menus;
}

// The first of them; 0 when there is none.
unsigned long SniTrayTest::menuWindow()
{
    const std::vector<unsigned long> menus = menuWindows();
    return menus.empty() ? 0 : menus.front();
}

// Whether the program's main window has left the splash's size for the strip's.
bool SniTrayTest::pastSplash()
{
    for (const unsigned long window : programWindows()) {
        if (XSession::property(window, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DOCK"))
            return XSession::geometry(window).size() != QSize(189, 34);
    }
    return false;
}

// Every item carries its key's name, its picture for the key's state at the
// sizes a panel picks from, and the program's name; none names a menu, so
// that panels ask the program for its own.
void SniTrayTest::itemsShowEachKeyWithItsPictureAndName()
{
    startProgramInTray();
    std::map<QString, QString> items;
    QTRY_COMPARE_WITH_TIMEOUT(int((items = itemsByName()).size()), 3, itemsTimeoutMs);
    for (const Key &key : keys) {
        QVERIFY2(items.count(key.name), qPrintable(key.name));
        const QString &item = items[key.name];
        // The first tick replaces the program's icon with the key's picture.
        QTRY_VERIFY_WITH_TIMEOUT(pictureOf(*m_host->read(item)) == keyPicture(key.offPicture),
                                 itemsTimeoutMs);
        const SniItem read = *m_host->read(item);
        QCOMPARE(read.category, QString("ApplicationStatus"));
        QCOMPARE(read.id, QString("Kelvo LED"));
        QCOMPARE(read.title, QString("Kelvo LED"));
        QCOMPARE(read.status, QString("Active"));
        QVERIFY(!read.itemIsMenu);
        QVERIFY2(!read.menu, qPrintable(read.menu.value_or(QString())));
        QList<QSize> sizes;
        for (const QImage &picture : read.pictures)
            sizes << picture.size();
        QCOMPARE(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
        QCOMPARE(read.pictures.back(), m_pictures.icon(key.offPicture)
                                           .pixmap(QSize(48, 48), 1.0)
                                           .toImage()
                                           .convertToFormat(QImage::Format_ARGB32));
    }
}

void SniTrayTest::activateTogglesTheKey_data()
{
    QTest::addColumn<int>("key");
    for (int i = 0; i < 3; ++i)
        QTest::addRow("%s", qPrintable(keys[i].name)) << i;
}

// SecondaryActivate, the panel's middle click, does nothing. Activate, its
// left click, toggles the key for the whole session and the item's picture
// follows; a second one toggles it back. The other keys stay as they are.
void SniTrayTest::activateTogglesTheKey()
{
    QFETCH(int, key);
    const Key &chosen = keys[key];
    startProgramInTray();
    std::map<QString, QString> items;
    QTRY_COMPARE_WITH_TIMEOUT(int((items = itemsByName()).size()), 3, itemsTimeoutMs);
    const QString item = items[chosen.name];

    QVERIFY(m_host->click(item, "SecondaryActivate", 10, 10));
    // Answered once the click and what it set off at once are done.
    QVERIFY(m_host->read(item));
    const XSession::Leds untouched = XSession::leds();
    QVERIFY(!untouched.caps && !untouched.num && !untouched.scroll);
    QCOMPARE(menuWindow(), 0ul);

    // An item's activations are clicks of their own: none makes a double click.
    QVERIFY(m_host->click(item, "Activate", 10, 10));
    QTRY_VERIFY(XSession::leds().*chosen.led);
    QTRY_VERIFY(pictureOf(*m_host->read(item)) == keyPicture(chosen.onPicture));
    for (const Key &other : keys) {
        if (&other != &chosen)
            QVERIFY2(!(XSession::leds().*other.led), qPrintable(other.name));
    }

    QVERIFY(m_host->click(item, "Activate", 10, 10));
    QTRY_VERIFY(!(XSession::leds().*chosen.led));
    QTRY_VERIFY(pictureOf(*m_host->read(item)) == keyPicture(chosen.offPicture));
}

void SniTrayTest::theToolTipSaysTheKeysState_data()
{
    addStateWordRows();
}

// Hosts and screen readers read the tooltip's title as the key's name and
// its text as the key's state, in the language in force; the state follows
// the key, and the words the language chosen from the menu.
void SniTrayTest::theToolTipSaysTheKeysState()
{
    QFETCH(QString, language);
    QFETCH(QString, off);
    QFETCH(QString, on);
    startProgramInTray("    <Language>" + language.toLatin1() + "</Language>\r\n");
    std::map<QString, QString> items;
    QTRY_COMPARE_WITH_TIMEOUT(int((items = itemsByName()).size()), 3, itemsTimeoutMs);
    for (const Key &key : keys)
        QTRY_COMPARE_WITH_TIMEOUT(m_host->read(items[key.name])->toolTipText, off, itemsTimeoutMs);
    QVERIFY(m_host->click(items["Num Lock"], "Activate", 10, 10));
    QTRY_COMPARE(m_host->read(items["Num Lock"])->toolTipText, on);
    QCOMPARE(m_host->read(items["Num Lock"])->toolTipTitle, QString("Num Lock"));
    QCOMPARE(m_host->read(items["Caps Lock"])->toolTipText, off);

    // The language chosen from the menu by keyboard: Language, its submenu,
    // the other language.
    QVERIFY(m_host->click(items["Caps Lock"], "ContextMenu", 300, 200));
    QTRY_VERIFY(menuWindow() != 0);
    QTRY_VERIFY(XSession::keyboardGrabbed());
    const bool toKorean = language != "Korea";
    XSession::xdotool({"key", "Down", "Right"});
    QTRY_COMPARE(int(menuWindows().size()), 2);
    if (!toKorean)
        XSession::xdotool({"key", "Down"});
    XSession::xdotool({"key", "Return"});
    QTRY_COMPARE(m_host->read(items["Caps Lock"])->toolTipText, QString(toKorean ? "꺼짐" : "Off"));
    QCOMPARE(m_host->read(items["Num Lock"])->toolTipText, QString(toKorean ? "켜짐" : "On"));
}

void SniTrayTest::contextMenuOpensOurMenuAtThePointer_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addRow("Korean, Caps Lock") << "Korea" << "Caps Lock";
    QTest::addRow("English, Scroll Lock") << "English" << "Scroll Lock";
}

// ContextMenu, the panel's right click after the button came up, opens the
// program's own menu with its yellow-to-black side bar at the pointer,
// toggles nothing, and Escape closes it.
void SniTrayTest::contextMenuOpensOurMenuAtThePointer()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    startProgramInTray("    <Language>" + language.toLatin1() + "</Language>\r\n");
    std::map<QString, QString> items;
    QTRY_COMPARE_WITH_TIMEOUT(int((items = itemsByName()).size()), 3, itemsTimeoutMs);
    const QPoint pointer(300, 200);
    XSession::xdotool({"mousemove", QString::number(pointer.x()), QString::number(pointer.y())});

    QVERIFY(m_host->click(items[key], "ContextMenu", pointer.x(), pointer.y()));
    unsigned long menu = 0;
    QTRY_VERIFY((menu = menuWindow()) != 0);
    const QRect shown = XSession::geometry(menu);
    QCOMPARE(shown.topLeft(), pointer);
    // Its side bar, once drawn.
    QImage shot;
    const QRect barTop(0, 0, 30, 4);
    const QRect barBottom(0, shown.height() - 4, 30, 4);
    QTRY_VERIFY((shot = screenShot().copy(shown), holdsColour(shot, barTop, QColor(225, 225, 0)) &&
                                                       holdsColour(shot, barBottom, Qt::black)));
    shot.save(QString("screenshot-sni-menu-%1.png").arg(language == "Korea" ? "korean" : "english"));
    const XSession::Leds leds = XSession::leds();
    QVERIFY(!leds.caps && !leds.num && !leds.scroll);

    XSession::xdotool({"key", "Escape"});
    QTRY_VERIFY(!XSession::viewable(menu));
    QCOMPARE(m_program.state(), QProcess::Running);
}

void SniTrayTest::itemsComeBackWhenTheWatcherRestarts_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("names");
    QTest::addRow("all three") << QByteArray() << QStringList{"Caps Lock", "Num Lock", "Scroll Lock"};
    QTest::addRow("Num Lock switched off") << QByteArray("    <isNumIcon>FALSE</isNumIcon>\r\n")
                                           << QStringList{"Caps Lock", "Scroll Lock"};
}

// A panel that dies and comes back starts with an empty watcher: the shown
// items register with the new one, twice in a row; one switched off stays away.
void SniTrayTest::itemsComeBackWhenTheWatcherRestarts()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, names);
    startProgramInTray(settings, int(names.size()));
    for (int restart = 0; restart < 2; ++restart) {
        m_watcher->stop();
        QVERIFY(m_watcher->start());
        QVERIFY(m_host->registerWithWatcher());
        QTRY_COMPARE_WITH_TIMEOUT(int(m_watcher->registeredItems().size()), int(names.size()),
                                  itemsTimeoutMs);
        // Settled: the toolkit's own registration and the program's re-adding.
        QTest::qWait(1000);
        QStringList shown;
        for (const auto &[name, item] : itemsByName())
            shown << name;
        QCOMPARE(shown, names);
        QCOMPARE(int(m_watcher->registeredItems().size()), int(names.size()));
    }
}

// Exit, chosen from the menu by keyboard (up from the top wraps to it), ends
// the program and its items leave the watcher.
void SniTrayTest::exitFromTheMenuTakesTheItemsAway()
{
    startProgramInTray();
    const QStringList items = m_watcher->registeredItems();
    XSession::xdotool({"mousemove", "400", "300"});
    QVERIFY(m_host->click(items.first(), "ContextMenu", 400, 300));
    QTRY_VERIFY(menuWindow() != 0);
    QTRY_VERIFY(XSession::keyboardGrabbed());
    XSession::xdotool({"key", "Up", "Return"});
    QVERIFY(m_program.waitForFinished(10000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    QTRY_COMPARE(int(m_watcher->registeredItems().size()), 0);
}

void SniTrayTest::withoutAWatcherTheIconsDockOverXEmbed_data()
{
    QTest::addColumn<bool>("reachableBus");
    QTest::addRow("a session bus without a watcher") << true;
    QTest::addRow("an unreachable session bus") << false;
}

void SniTrayTest::withoutAWatcherTheIconsDockOverXEmbed()
{
    QFETCH(bool, reachableBus);
    m_watcher->stop();
    m_host.reset();
    startXEmbedTray();
    startProgram({}, reachableBus ? m_bus->address() : "unix:path=" + m_folder->filePath("no-bus"));
    QVERIFY(XSession::waitForTrayIcons(3, itemsTimeoutMs));
}

// With an XEmbed tray on the display and a watcher with its host on the bus,
// the icons dock in the XEmbed tray, whose right click reaches the program on
// every panel, and no item registers. The bus is held away from the toolkit
// only: a page opened from the menu gets the user's session bus.
void SniTrayTest::anXEmbedTrayIsPreferredToTheWatcher()
{
    startXEmbedTray();
    startProgram({}, m_bus->address());
    QVERIFY(XSession::waitForTrayIcons(3, itemsTimeoutMs));
    QTest::qWait(1000); // a late registration would show by now
    QCOMPARE(int(m_watcher->registeredItems().size()), 0);
    QVERIFY(m_watcher->isHostRegistered());

    const QPoint icon = XSession::trayIcons().front();
    XSession::xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y())});
    XSession::xdotool({"click", "3"});
    unsigned long menu = 0;
    QTRY_VERIFY_WITH_TIMEOUT((menu = menuWindow()) != 0, XSession::windowManagerTimeoutMs);
    // Its side bar, once drawn, and the keyboard held.
    QTRY_VERIFY(holdsColour(screenShot().copy(XSession::geometry(menu)), QRect(0, 0, 30, 4),
                            QColor(225, 225, 0)));
    QTRY_VERIFY(XSession::keyboardGrabbed());

    // Help, the third item.
    const qsizetype before = m_browser.opened().size();
    XSession::xdotool({"key", "Down", "Down", "Down", "Return"});
    const QStringList opened = m_browser.waitForOpened(int(before) + 1);
    QCOMPARE(opened.size(), before + 1);
    QCOMPARE(opened.last(), MakerSite::helpPage());
    QCOMPARE(m_browser.sessionBuses().last(), m_bus->address());
    QCOMPARE(m_program.state(), QProcess::Running);
}

// At a login the program may start before the panel: its icons wait
// without a tray, and register as soon as a panel's watcher and host appear.
void SniTrayTest::itemsRegisterWithAPanelThatStartsLater()
{
    m_watcher->stop();
    m_host.reset();
    startProgram({}, m_bus->address());
    // Past the splash, when the icons show.
    QTRY_VERIFY_WITH_TIMEOUT(pastSplash(), itemsTimeoutMs);
    startPanel();
    QTRY_COMPARE_WITH_TIMEOUT(int(m_watcher->registeredItems().size()), 3, itemsTimeoutMs);
    QStringList shown;
    for (const auto &[name, item] : itemsByName())
        shown << name;
    QCOMPARE(shown, (QStringList{"Caps Lock", "Num Lock", "Scroll Lock"}));

    // And they answer as any item does.
    const QString item = itemsByName()["Num Lock"];
    QVERIFY(m_host->click(item, "Activate", 10, 10));
    QTRY_VERIFY(XSession::leds().num);
}

// An XEmbed tray that starts while the icons are items (a panel that offers
// both kinds, started after its watcher) takes them over: they dock there,
// leave the watcher, and the right click over them opens the menu.
void SniTrayTest::anXEmbedTrayThatStartsLaterTakesTheIconsOver()
{
    startProgramInTray();
    startXEmbedTray();
    QVERIFY(XSession::waitForTrayIcons(3, itemsTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(int(m_watcher->registeredItems().size()), 0, itemsTimeoutMs);

    const QPoint icon = XSession::trayIcons().front();
    XSession::xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y())});
    XSession::xdotool({"click", "3"});
    QTRY_VERIFY_WITH_TIMEOUT(menuWindow() != 0, XSession::windowManagerTimeoutMs);
    XSession::xdotool({"key", "Escape"});
}

void SniTrayTest::theAccessibilityBridgeFollowsTheSession_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addRow("accessibility off") << false;
    QTest::addRow("accessibility on") << true;
}

// The toolkit's default session-bus connection is kept off the bus, so the
// program tells the accessibility bridge the way to its bus itself: only
// where the session has accessibility on does the program join that bus.
void SniTrayTest::theAccessibilityBridgeFollowsTheSession()
{
    QFETCH(bool, enabled);
    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus->address());
    // Its settings in its own memory: the test's bus starts no settings service.
    environment.insert("GSETTINGS_BACKEND", "memory");
    launcher.setProcessEnvironment(environment);
    launcher.start("/usr/libexec/at-spi-bus-launcher", QStringList());
    QVERIFY(launcher.waitForStarted());
    const auto stopLauncher = qScopeGuard([&launcher] {
        launcher.terminate();
        launcher.waitForFinished();
    });
    QDBusConnection session = QDBusConnection::connectToBus(m_bus->address(), "a11y-session");
    const auto leaveSession = qScopeGuard([] { QDBusConnection::disconnectFromBus("a11y-session"); });
    QTRY_VERIFY_WITH_TIMEOUT(session.interface()->isServiceRegistered("org.a11y.Bus"), itemsTimeoutMs);
    // The launcher starts the bus when first asked for its address.
    const QDBusMessage address = session.call(
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    QCOMPARE(address.type(), QDBusMessage::ReplyMessage);
    bool set = false;
    XSession::run("gdbus", {"call", "--address", m_bus->address(), "--dest", "org.a11y.Bus", "--object-path",
                            "/org/a11y/bus", "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status",
                            "IsEnabled", enabled ? "<true>" : "<false>"},
                  &set);
    QVERIFY(set);
    QDBusMessage state = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                        "org.freedesktop.DBus.Properties", "Get");
    state << "org.a11y.Status" << "IsEnabled";
    QCOMPARE(session.call(state).arguments().value(0).value<QDBusVariant>().variant().toBool(), enabled);

    QDBusConnection accessibility = QDBusConnection::connectToBus(address.arguments().first().toString(), "a11y-bus");
    const auto leaveAccessibility = qScopeGuard([] { QDBusConnection::disconnectFromBus("a11y-bus"); });
    QVERIFY(accessibility.isConnected());
    // Past the splash: the strip has been shown, and with it the bridge made.
    startProgramInTray();
    const auto programJoined = [&] {
        for (const QString &name : accessibility.interface()->registeredServiceNames().value()) {
            if (accessibility.interface()->servicePid(name).value() == uint(m_program.processId()))
                return true;
        }
        return false;
    };
    if (enabled) {
        QTRY_VERIFY_WITH_TIMEOUT(programJoined(), itemsTimeoutMs);
    } else {
        // No event tells of a bridge that is not made: a second's grace for one.
        QTest::qWait(1000);
        QVERIFY(!programJoined());
    }
}

// In a KDE session the toolkit loads KDE's platform theme as the
// application object is made, before the program holds the bus away from the
// toolkit: an XEmbed tray there still gets the toolkit's XEmbed icons, not
// its D-Bus items.
void SniTrayTest::theToolkitKeepsOffTheBusInAKdeSession()
{
    m_session.insert("XDG_CURRENT_DESKTOP", "KDE");
    m_session.insert("KDE_SESSION_VERSION", "5");
    m_session.insert("KDE_FULL_SESSION", "true");
    startXEmbedTray();
    startProgram({}, m_bus->address());
    QVERIFY(XSession::waitForTrayIcons(3, itemsTimeoutMs));
    QTest::qWait(1000); // a late registration would show by now
    QCOMPARE(int(m_watcher->registeredItems().size()), 0);
}

QTEST_MAIN(SniTrayTest)
#include "tst_sni_tray.moc"
