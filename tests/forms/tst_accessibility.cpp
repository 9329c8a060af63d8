// The built program as a screen reader finds it: a private session bus with
// at-spi2-core's accessibility bus switched on, as a session with a screen
// reader running has it, and the tree read from outside through the registry
// by an AT-SPI client (pyatspi, as Orca uses it). Dialogs are opened from the
// tray menu with the keyboard, as a user without a mouse would.
#include "PrivateSessionBus.h"
#include "StateWordRows.h"
#include "XSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>
#include <optional>
#include <memory>

namespace {

// Long enough for the splash, the first tick and a loaded machine.
constexpr int programTimeoutMs = 20000;

// One accessible object as the client saw it.
struct Seen {
    QString window;
    QString role;
    QString name;
    QString description;
    QStringList states;
    QStringList actions; // "name description"
    QString parent;      // "role:name"
    QString text;
    bool hasText = false;
};

// What a control must say, in English and in Korean: it lies in the window
// of that name, once; `states` must all be set, `absent` none of them.
struct Expected {
    const char *window;
    const char *role;
    const char *english;
    const char *korean;
    QStringList states;
    QStringList absent = {};
    const char *parent = nullptr; // "role:name" of its accessible parent, as English and Korean
    const char *koreanParent = nullptr;
    const char *action = nullptr; // its first action, "name description"
};

const QStringList checkedState = {"checked", "focusable", "pressed"};
const QStringList uncheckedState = {"focusable"};
const QStringList notChecked = {"checked", "pressed"};
constexpr char hostAddress[] = "www.kelvo.example";
constexpr char donation[] = "http://www.kelvo.example/helper.php?go=donate&product=vuderari";
constexpr char positions[] = "panel:LED position";
constexpr char koreanPositions[] = "panel:LED 표시 위치";

// Settings as a first run stores them: every box checked but autostart,
// lime colours, the strip at the top right.
const Expected expectedControls[] = {
    {"Options", "dialog", "Options", "환경 설정", {}},
    {"Options", "panel", "Show the LED on the desktop", "바탕화면에 LED 표시", {}},
    {"Options", "combo box", "Font", "폰트", {"focusable", "expandable", "collapsed"}},
    {"Options", "spin button", "Font size", "폰트 크기", {"focusable"}},
    {"Options", "check box", "Caps Lock LED", "Caps Lock LED", {"checked", "focusable"}},
    {"Options", "combo box", "Caps Lock on-colour", "Caps Lock 켜짐 색", {"focusable", "expandable"}},
    {"Options", "check box", "Num Lock LED", "Num Lock LED", {"checked", "focusable"}},
    {"Options", "combo box", "Num Lock on-colour", "Num Lock 켜짐 색", {"focusable", "expandable"}},
    {"Options", "check box", "Scroll Lock LED", "Scroll Lock LED", {"checked", "focusable"}},
    {"Options", "combo box", "Scroll Lock on-colour", "Scroll Lock 켜짐 색", {"focusable", "expandable"}},
    {"Options", "panel", "LED position", "LED 표시 위치", {}},
    {"Options", "push button", "Top left", "왼쪽 위", uncheckedState, notChecked, positions, koreanPositions},
    {"Options", "push button", "Top centre", "가운데 위", uncheckedState, notChecked, positions, koreanPositions},
    {"Options", "push button", "Top right", "오른쪽 위", checkedState, {}, positions, koreanPositions},
    {"Options", "push button", "Middle left", "왼쪽 가운데", uncheckedState, notChecked, positions, koreanPositions},
    {"Options", "push button", "Centre", "가운데", uncheckedState, notChecked, positions, koreanPositions},
    {"Options", "push button", "Middle right", "오른쪽 가운데", uncheckedState, notChecked, positions, koreanPositions},
    {"Options", "push button", "Bottom left", "왼쪽 아래", uncheckedState, notChecked, positions, koreanPositions},
    {"Options", "push button", "Bottom centre", "가운데 아래", uncheckedState, notChecked, positions, koreanPositions},
    {"Options", "push button", "Bottom right", "오른쪽 아래", uncheckedState, notChecked, positions, koreanPositions},
    {"Options", "panel", "Show tray icons", "트레이 아이콘 표시", {}},
    {"Options", "check box", "Caps Lock", "Caps Lock ", {"checked", "focusable"}},
    {"Options", "check box", "Num Lock", "Num Lock", {"checked", "focusable"}},
    {"Options", "check box", "Scroll Lock", "Scroll Lock", {"checked", "focusable"}},
    {"Options", "check box", "Run when the session starts", "윈도우 시작 시 자동실행", {"focusable"}, {"checked"}},
    {"Options", "push button", "OK", "확인", {"focusable", "is default"}},
    {"Options", "push button", "Cancel", "취소", {"focusable"}, {"is default"}},
    {"About", "dialog", "About", "등록 정보", {}},
    {"About", "link", "Support Kelvo Utility donating with PayPal", "Support Kelvo Utility donating with PayPal",
     {"focusable"}, {}, nullptr, nullptr, "Press http://www.kelvo.example/helper.php?go=donate&product=vuderari"},
    {"About", "link", hostAddress, hostAddress, {"focusable"}, {}, nullptr, nullptr, "Press www.kelvo.example"},
    {"About", "text", "", "", {"read only", "multi line"}, {"editable"}},
    {"About", "push button", "OK", "확인", {"is default"}},
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void theProgramJoinsTheTree_data();
    void theProgramJoinsTheTree();
    void everyControlSaysWhatItIs_data();
    void everyControlSaysWhatItIs();
    void theTrayMenuReadsAsItShows_data();
    void theTrayMenuReadsAsItShows();
    void aScreenReaderPressesAndToggles_data();
    void aScreenReaderPressesAndToggles();
    void theXEmbedIconsSayKeyAndState_data();
    void theXEmbedIconsSayKeyAndState();

private:
    // `addressFromTheStart`: the accessibility bus in the environment, as
    // some sessions give it, and no session bus.
    void startProgram(const QByteArray &language, bool addressFromTheStart = false);
    QJsonObject readTree();
    bool act(const QString &window, const QString &name, const QString &action);
    std::vector<Seen> objectsOf(const QJsonObject &tree);
    void chooseFromTrayMenu(int downs);

    std::unique_ptr<PrivateSessionBus> m_bus;
    QProcess m_launcher;
    QString m_accessibilityBus;
    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_program;
};

void AccessibilityTest::initTestCase()
{
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(!m_bus->address().isEmpty(), "dbus-daemon did not start");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus->address());
    // Its settings in its own memory: the test's bus starts no settings service.
    environment.insert("GSETTINGS_BACKEND", "memory");
    m_launcher.setProcessEnvironment(environment);
    // As a session with a screen reader: the bus at once, accessibility on.
    m_launcher.start("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately", "--a11y=1"});
    QVERIFY(m_launcher.waitForStarted());
    QDBusConnection session = QDBusConnection::connectToBus(m_bus->address(), "a11y-session");
    QTRY_VERIFY_WITH_TIMEOUT(session.interface()->isServiceRegistered("org.a11y.Bus"), programTimeoutMs);
    const QDBusMessage address = session.call(
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    QCOMPARE(address.type(), QDBusMessage::ReplyMessage);
    m_accessibilityBus = address.arguments().first().toString();
    QDBusMessage state = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                        "org.freedesktop.DBus.Properties", "Get");
    state << "org.a11y.Status" << "IsEnabled";
    QVERIFY(session.call(state).arguments().value(0).value<QDBusVariant>().variant().toBool());
    QDBusConnection::disconnectFromBus("a11y-session");
}

void AccessibilityTest::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        if (!m_program.waitForFinished(5000)) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }
}

void AccessibilityTest::cleanupTestCase()
{
    m_launcher.terminate();
    m_launcher.waitForFinished();
}

// A folder of its own with the language files beside it, in that language.
void AccessibilityTest::startProgram(const QByteArray &language, bool addressFromTheStart)
{
    m_folder = std::make_unique<QTemporaryDir>();
    const QString program = m_folder->filePath("kelvo-led");
    QVERIFY(QFile::copy(KELVO_PROGRAM, program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QDir(m_folder->path()).mkdir("Language"));
    for (const char *name : {"Korea.dat", "English.dat"})
        QVERIFY(QFile::copy(QString(KELVO_LANGUAGE_FOLDER "/") + name, m_folder->filePath(QString("Language/") + name)));
    QFile file(m_folder->filePath("VuderAri.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  <KelvoLDE>\r\n"
               "    <Language>" + language + "</Language>\r\n  </KelvoLDE>\r\n</Configuration>\r\n");
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The session's bus, nothing else: the program finds the accessibility bus itself.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus->address());
    environment.remove("AT_SPI_BUS_ADDRESS");
    if (addressFromTheStart) {
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        environment.insert("AT_SPI_BUS_ADDRESS", m_accessibilityBus);
    }
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(program);
    QVERIFY(m_program.waitForStarted());
    QVERIFY(XSession::waitForTrayIcons(3, programTimeoutMs));
}

// The program's part of the tree, read through the registry.
QJsonObject AccessibilityTest::readTree()
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus->address());
    environment.insert("AT_SPI_BUS_ADDRESS", m_accessibilityBus);
    client.setProcessEnvironment(environment);
    client.start("/usr/bin/python3", {KELVO_ATSPI_TREE, QString::number(m_program.processId())});
    if (!client.waitForFinished(60000) || client.exitCode() != 0) {
        qWarning() << "AT-SPI client failed:" << client.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(client.readAllStandardOutput()).object();
}

// Does an object's action from outside, as a screen reader does for its user.
bool AccessibilityTest::act(const QString &window, const QString &name, const QString &action)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus->address());
    environment.insert("AT_SPI_BUS_ADDRESS", m_accessibilityBus);
    client.setProcessEnvironment(environment);
    client.start("/usr/bin/python3", {KELVO_ATSPI_TREE, "--act", QString::number(m_program.processId()), window, name, action});
    if (!client.waitForFinished(60000) || client.exitCode() != 0)
        return false;
    return QJsonDocument::fromJson(client.readAllStandardOutput()).object().value("done").toBool();
}

std::vector<Seen> AccessibilityTest::objectsOf(const QJsonObject &tree)
{
    std::vector<Seen> objects;
    for (const QJsonValue &value : tree.value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        Seen seen{object.value("window").toString(), object.value("role").toString(), object.value("name").toString(),
                  object.value("description").toString(), {}, {}, object.value("parent").toString(),
                  object.value("text").toString(), object.contains("text")};
        for (const QJsonValue &state : object.value("states").toArray())
            seen.states << state.toString();
        for (const QJsonValue &action : object.value("actions").toArray())
            seen.actions << action.toArray().at(0).toString() + ' ' + action.toArray().at(1).toString();
        objects.push_back(seen);
    }
    return objects;
}

// The menu of the first icon, opened by its right click; then the keyboard
// walks down to the item and chooses it.
void AccessibilityTest::chooseFromTrayMenu(int downs)
{
    const QPoint icon = XSession::trayIcons().front();
    XSession::xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "3"});
    // Over a dialog of the program that has the focus, the menu takes the keys
    // through the dialog and holds no keyboard grab: no one sign tells when it
    // has them in both cases.
    QTest::qWait(700);
    for (int i = 0; i < downs; ++i)
        XSession::xdotool({"key", "Down"});
    XSession::xdotool({"key", "Return"});
}

void AccessibilityTest::theProgramJoinsTheTree_data()
{
    QTest::addColumn<bool>("addressFromTheStart");
    QTest::addRow("bus found through the session") << false;
    QTest::addRow("bus address given from the start") << true;
}

// In the registry, named, with its windows at the root of its tree: without a
// session-bus connection of the toolkit's own the bridge still switches on.
void AccessibilityTest::theProgramJoinsTheTree()
{
    QFETCH(bool, addressFromTheStart);
    startProgram("English", addressFromTheStart);
    QJsonObject tree;
    QTRY_VERIFY_WITH_TIMEOUT((tree = readTree()).value("found").toBool(), programTimeoutMs);
    QCOMPARE(tree.value("application").toString(), QString("Kelvo LED"));
    const std::vector<Seen> objects = objectsOf(tree);
    QVERIFY(!objects.empty());
    QCOMPARE(objects.front().role, QString("application"));
    // The strip, with its three letters by name.
    QStringList strip;
    for (const Seen &seen : objects) {
        if (seen.parent == "filler:Kelvo LED")
            strip << seen.name;
    }
    QCOMPARE(strip, QStringList({"Caps Lock", "Num Lock", "Scroll Lock"}));
}

void AccessibilityTest::everyControlSaysWhatItIs_data()
{
    QTest::addColumn<bool>("korean");
    QTest::addRow("English") << false;
    QTest::addRow("Korean") << true;
}

void AccessibilityTest::everyControlSaysWhatItIs()
{
    QFETCH(bool, korean);
    startProgram(korean ? "Korea" : "English");
    chooseFromTrayMenu(2); // Language, Options
    const QString options = korean ? "환경 설정" : "Options";
    QTRY_VERIFY_WITH_TIMEOUT(!XSession::run("xdotool", {"search", "--onlyvisible", "--name", "^" + options + "$"})
                                  .trimmed()
                                  .isEmpty(),
                             programTimeoutMs);
    chooseFromTrayMenu(6); // ... Help, Q&A, Donate, About
    QJsonObject tree;
    // Both dialogs in the tree, the about box in front.
    const QString about = korean ? "등록 정보" : "About";
    const auto bothOpen = [&] {
        tree = readTree();
        const std::vector<Seen> objects = objectsOf(tree);
        return std::count_if(objects.begin(), objects.end(),
                             [](const Seen &seen) { return seen.role == "dialog"; }) == 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(bothOpen(), programTimeoutMs);
    if (qEnvironmentVariableIsSet("KELVO_DUMP_TREE"))
        qInfo().noquote() << QJsonDocument(tree).toJson();
    // A screenshot of both dialogs, to look at, where one is asked for.
    if (const QString folder = qEnvironmentVariable("KELVO_SHOTS"); !folder.isEmpty())
        XSession::run("import", {"-window", "root", QDir(folder).filePath(QString("dialogs-%1.png").arg(korean ? "ko" : "en"))});
    const std::vector<Seen> objects = objectsOf(tree);

    for (const Expected &expected : expectedControls) {
        const QString window = QString(expected.window) == "Options" ? options : about;
        const QString name = QString::fromUtf8(korean ? expected.korean : expected.english);
        const QString what = QString("%1 \"%2\" in %3").arg(expected.role, name, window);
        std::vector<const Seen *> found;
        for (const Seen &seen : objects) {
            // A window is its own first object, named by itself.
            const QString in = seen.window.isEmpty() ? seen.name : seen.window;
            if (in == window && seen.role == expected.role && seen.name == name)
                found.push_back(&seen);
        }
        QVERIFY2(found.size() == 1, qPrintable(what + QString(": seen %1 times").arg(found.size())));
        const Seen &seen = *found.front();
        for (const QString &state : expected.states)
            QVERIFY2(seen.states.contains(state), qPrintable(what + " is not " + state));
        for (const QString &state : expected.absent)
            QVERIFY2(!seen.states.contains(state), qPrintable(what + " is " + state));
        if (const char *parent = korean ? expected.koreanParent : expected.parent)
            QCOMPARE(seen.parent, QString::fromUtf8(parent));
        if (expected.action)
            QCOMPARE(seen.actions.value(0), QString(expected.action));
    }

    // Nothing a user can reach in the options dialog goes unnamed, and the
    // picture of the screen is no picture there.
    for (const Seen &seen : objects) {
        if (seen.window != options)
            continue;
        QVERIFY2(seen.role != "image" && seen.role != "filler", qPrintable(seen.role + " in the options dialog"));
        if (seen.role != "list")
            QVERIFY2(!seen.name.trimmed().isEmpty(), qPrintable("an unnamed " + seen.role));
    }
    // The about box's own picture is decoration: no name, no description.
    const auto pictures = std::count_if(objects.begin(), objects.end(), [&](const Seen &seen) {
        return seen.window == about && seen.role == "image";
    });
    QCOMPARE(int(pictures), 1);
    for (const Seen &seen : objects) {
        if (seen.window == about && seen.role == "image")
            QVERIFY(seen.name.isEmpty() && seen.description.isEmpty());
    }
}

void AccessibilityTest::theTrayMenuReadsAsItShows_data()
{
    everyControlSaysWhatItIs_data();
}

// A screen reader meets the menu by the focus: the keyboard walks into it
// and the client reads the menu that holds the focused item.
void AccessibilityTest::theTrayMenuReadsAsItShows()
{
    QFETCH(bool, korean);
    startProgram(korean ? "Korea" : "English");
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus->address());
    environment.insert("AT_SPI_BUS_ADDRESS", m_accessibilityBus);
    client.setProcessEnvironment(environment);
    client.start("/usr/bin/python3", {KELVO_ATSPI_TREE, "--menu", QString::number(m_program.processId()), "20"});
    QVERIFY(client.waitForReadyRead(programTimeoutMs));
    QCOMPARE(client.readLine().trimmed(), QByteArray("listening"));
    const QPoint icon = XSession::trayIcons().front();
    XSession::xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "3"});
    QTRY_VERIFY_WITH_TIMEOUT(XSession::keyboardGrabbed(), programTimeoutMs);
    XSession::xdotool({"key", "Down"});
    QVERIFY(client.waitForFinished(30000));
    XSession::xdotool({"key", "Escape"});
    const QJsonObject menu = QJsonDocument::fromJson(client.readAllStandardOutput()).object();
    if (qEnvironmentVariableIsSet("KELVO_DUMP_TREE"))
        qInfo().noquote() << QJsonDocument(menu).toJson();
    QVERIFY2(menu.value("found").toBool(), "no menu item took the focus");

    // The top level as the menu shows it, the side bar no item of it: the
    // captions without their accelerator marks, the titled separators by title.
    QStringList english = {"separator Setting", "menu item Language", "menu item Options",
                           "separator Information", "menu item Help", "menu item Q&A Board",
                           "menu item Donate", "menu item About", "separator Close", "menu item Exit"};
    QStringList koreanMenu = {"separator Setting", "menu item Language", "menu item 환경 설정",
                              "separator Information", "menu item 도움말", "menu item Q&A 게시판",
                              "menu item Donate", "menu item 등록 정보", "separator Close", "menu item 종료"};
    QStringList topLevel;
    for (const QJsonValue &value : menu.value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        if (object.value("path").toArray().size() == 1)
            topLevel << object.value("role").toString() + ' ' + object.value("name").toString();
    }
    QCOMPARE(topLevel, korean ? koreanMenu : english);
}

void AccessibilityTest::aScreenReaderPressesAndToggles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("checked");   // the object checked afterwards
    QTest::addColumn<QString>("unchecked"); // the object no longer checked
    QTest::addRow("a position button pressed") << "Bottom left" << "Press" << "Bottom left" << "Top right";
    QTest::addRow("a position button toggled") << "Centre" << "Toggle" << "Centre" << "Top right";
    QTest::addRow("the pressed one pressed again") << "Top right" << "Press" << "Top right" << "Centre";
    QTest::addRow("a check box toggled") << "Caps Lock LED" << "Toggle" << "Top right" << "Caps Lock LED";
}

// The options dialog's actions, done from outside: a position button pressed
// by a screen reader is pressed in the one group, the others released.
void AccessibilityTest::aScreenReaderPressesAndToggles()
{
    QFETCH(QString, name);
    QFETCH(QString, action);
    QFETCH(QString, checked);
    QFETCH(QString, unchecked);
    startProgram("English");
    chooseFromTrayMenu(2); // Language, Options
    const auto stateOf = [this](const QString &object) {
        for (const Seen &seen : objectsOf(readTree())) {
            if (seen.window == "Options" && seen.name == object)
                return std::optional<bool>(seen.states.contains("checked"));
        }
        return std::optional<bool>();
    };
    QTRY_VERIFY_WITH_TIMEOUT(stateOf("Top right").has_value(), programTimeoutMs);
    QVERIFY(act("Options", name, action));
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(checked), std::optional<bool>(true), programTimeoutMs);
    QCOMPARE(stateOf(unchecked), std::optional<bool>(false));
    int pressed = 0;
    for (const Seen &seen : objectsOf(readTree()))
        pressed += seen.role == "push button" && seen.parent == "panel:LED position" && seen.states.contains("checked");
    QCOMPARE(pressed, 1);
}

void AccessibilityTest::theXEmbedIconsSayKeyAndState_data()
{
    addStateWordRows();
}

// The toolkit leaves docked icons out of the accessible tree; a tray host
// that names its icons reads their windows' titles: the key and its state.
void AccessibilityTest::theXEmbedIconsSayKeyAndState()
{
    QFETCH(QString, language);
    QFETCH(QString, off);
    QFETCH(QString, on);
    XSession::resetLocks();
    const auto resetLocks = qScopeGuard([] { XSession::resetLocks(); });
    startProgram(language.toLatin1());
    const auto names = [] {
        std::map<QString, XSession::TrayIconWindow> byName;
        for (const XSession::TrayIconWindow &icon : XSession::trayIconWindows())
            byName[XSession::run("xdotool", {"getwindowname", QString::number(icon.window)}).trimmed()] = icon;
        return byName;
    };
    QTRY_VERIFY_WITH_TIMEOUT(names().count("Caps Lock, " + off) && names().count("Num Lock, " + off) &&
                                 names().count("Scroll Lock, " + off),
                             programTimeoutMs);
    const QPoint caps = names().at("Caps Lock, " + off).centre;
    XSession::xdotool({"mousemove", QString::number(caps.x()), QString::number(caps.y()), "click", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(names().count("Caps Lock, " + on), programTimeoutMs);
    QVERIFY(names().count("Num Lock, " + off));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
