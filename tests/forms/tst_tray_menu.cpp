// The tray menu on a real X server with openbox and trayer, used as a person
// would: right clicks on the icons, choices by mouse and by keyboard, a
// stand-in web browser, and the built program ended from its menu.
#include "BrowserStandIn.h"
#include "XSession.h"

#include "controls/BarPopupMenu.h"
#include "controls/DesignFonts.h"
#include "forms/MainFormArt.h"
#include "forms/MakerSite.h"
#include "forms/frmMain.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString text(int number)
{
    return QString::number(number);
}

// Clicks far enough apart that no two make a double click.
void moveAndClick(QPoint at, int button)
{
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    XSession::xdotool({"mousemove", text(at.x()), text(at.y()), "click", text(button)});
}

const QStringList koreanCaptions = {"", "Language", "환경 설정", "", "도움말", "Q&&A 게시판",
                                    "Donate", "등록 정보", "", "종료"};

// What the menu shows, row by row: a separator as an empty caption.
QStringList captionsOf(const QMenu &menu)
{
    QStringList captions;
    for (QAction *action : menu.actions())
        captions << (action->isSeparator() ? QString() : action->text());
    return captions;
}

QStringList titlesOf(const QMenu &menu)
{
    QStringList titles;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            titles << action->property("hint").toString();
    }
    return titles;
}

QImage screenShot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// The menu's windows as they stand on the screen, in device pixels.
QRect onScreen(const QWidget &window)
{
    return {window.mapToGlobal(QPoint(0, 0)), window.size()};
}

} // namespace

class TrayMenuTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rightClickOnEachIconOpensTheMenuAtTheCursor_data();
    void rightClickOnEachIconOpensTheMenuAtTheCursor();
    void menuShowsItsItemsSideBarAndTitles();
    void languageSubmenuHasNoSideBar();
    void webCommandsOpenTheMakersPages_data();
    void webCommandsOpenTheMakersPages();
    void escapeAndClickElsewhereCloseTheMenu();
    void languageCommandsSwitchTheWholeMenu();
    void languageFileReachesItemsThroughTheirActions();
    void dialogsOpenOnceAndTheTrayStaysLive();
    void exitFromTheKeyboardEndsTheProgram();

private:
    void startStrip();
    void useLanguageFiles(const QByteArray &english = {});
    void writeSettings(const QString &language);
    void chooseLanguage(const char *name);
    void startProgram(QProcess &kelvo, const QTemporaryDir &folder, const QString &language);
    BarPopupMenu *trayMenu() const;
    BarPopupMenu *openMenu(int icon = 0);
    QAction *item(const char *name) const;
    void choose(const char *name);

    BrowserStandIn m_browser;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<TMainForm> m_form;
};

void TrayMenuTest::initTestCase()
{

    QVERIFY(m_browser.isValid());
    QApplication::setApplicationDisplayName("Kelvo LED");
    QApplication::setWindowIcon(MainFormArt::programIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    substituteDesignFonts();
}

void TrayMenuTest::init()
{
    XSession::resetLocks();
    m_folder = std::make_unique<QTemporaryDir>();
    m_platform = createPlatform();
}

void TrayMenuTest::cleanup()
{
    if (BarPopupMenu *menu = trayMenu())
        menu->hide();
    m_form.reset();
    m_platform.reset();
    m_folder.reset();
    XSession::resetLocks();
}

void TrayMenuTest::startStrip()
{
    m_form = std::make_unique<TMainForm>(*m_platform, m_folder->path());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->Timer1Timer();
    QVERIFY(XSession::waitForTrayIcons(3));
}

// The shipped language files, or an English one of the test's own.
void TrayMenuTest::useLanguageFiles(const QByteArray &english)
{
    QVERIFY(QDir(m_folder->path()).mkdir("Language"));
    for (const char *name : {"Korea.dat", "English.dat"}) {
        const QString target = m_folder->filePath(QString("Language/") + name);
        QVERIFY(QFile::copy(QString(KELVO_LANGUAGE_FOLDER "/") + name, target));
    }
    if (english.isEmpty())
        return;
    QFile file(m_folder->filePath("Language/English.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(english);
}

void TrayMenuTest::writeSettings(const QString &language)
{
    QFile file(m_folder->filePath("VuderAri.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  <KelvoLDE>\r\n"
               "    <Language>" + language.toLatin1() + "</Language>\r\n  </KelvoLDE>\r\n</Configuration>\r\n");
}

// Opens the menu and chooses `name` in the Language submenu, by keyboard:
// down to Language, right into the submenu (on its first entry), down to it.
void TrayMenuTest::chooseLanguage(const char *name)
{
    BarPopupMenu *menu = openMenu();
    QVERIFY(menu);
    XSession::xdotool({"key", "Down", "Right"});
    QMenu *submenu = item("mnLanguage")->menu();
    QTRY_VERIFY(submenu->isVisible());
    if (item(name) != submenu->actions().first())
        XSession::xdotool({"key", "Down"});
    QTRY_COMPARE(submenu->activeAction(), item(name));
    XSession::xdotool({"key", "Return"});
    QTRY_VERIFY(!menu->isVisible());
    QTest::qWait(100);
}

BarPopupMenu *TrayMenuTest::trayMenu() const
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("BcBarPopupMenu1"))
            return qobject_cast<BarPopupMenu *>(window);
    }
    return nullptr;
}

BarPopupMenu *TrayMenuTest::openMenu(int icon)
{
    const QPoint at = XSession::trayIcons().at(size_t(icon));
    moveAndClick(at, 3);
    BarPopupMenu *menu = trayMenu();
    if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000) ||
        !QTest::qWaitForWindowExposed(menu))
        return nullptr;
    QTest::qWait(100);
    return menu;
}

QAction *TrayMenuTest::item(const char *name) const
{
    return m_form->findChild<QAction *>(QString::fromLatin1(name));
}

void TrayMenuTest::choose(const char *name)
{
    BarPopupMenu *menu = trayMenu();
    const QRect row = menu->actionGeometry(item(name));
    moveAndClick(menu->mapToGlobal(row.center()), 1);
}

void TrayMenuTest::rightClickOnEachIconOpensTheMenuAtTheCursor_data()
{
    QTest::addColumn<int>("icon");
    QTest::addRow("Caps Lock") << 0;
    QTest::addRow("Num Lock") << 1;
    QTest::addRow("Scroll Lock") << 2;
}

void TrayMenuTest::rightClickOnEachIconOpensTheMenuAtTheCursor()
{
    QFETCH(int, icon);
    startStrip();
    const XSession::Leds before = XSession::leds();
    const QPoint cursor = XSession::trayIcons().at(size_t(icon));
    BarPopupMenu *menu = openMenu(icon);
    QVERIFY(menu);
    // The tray sits in the bottom right corner: the menu is moved up and left
    // just as far as the screen needs, so the cursor is on its edge.
    const QRect shown = onScreen(*menu);
    QVERIFY2(shown.adjusted(-1, -1, 1, 1).contains(cursor),
             qPrintable(QString("%1,%2 %3x%4 at %5,%6").arg(shown.x()).arg(shown.y())
                            .arg(shown.width()).arg(shown.height()).arg(cursor.x()).arg(cursor.y())));
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(shown));
    QCOMPARE(shown.bottom() + 1, cursor.y());
    // A right click toggles nothing.
    QTest::qWait(400);
    const XSession::Leds after = XSession::leds();
    QCOMPARE(after.caps, before.caps);
    QCOMPARE(after.num, before.num);
    QCOMPARE(after.scroll, before.scroll);
}

void TrayMenuTest::menuShowsItsItemsSideBarAndTitles()
{
    startStrip();
    BarPopupMenu *menu = openMenu();
    QVERIFY(menu);
    QCOMPARE(captionsOf(*menu), koreanCaptions);
    QCOMPARE(titlesOf(*menu), QStringList({"Setting", "Information", "Close"}));
    for (QAction *action : menu->actions())
        QVERIFY2(action->isSeparator() || !action->icon().isNull(), qPrintable(action->text()));
    // "Setting" is the very first row.
    QCOMPARE(menu->actionGeometry(menu->actions().first()).top(), 0);

    const QImage shot = screenShot();
    shot.copy(onScreen(*menu)).save("screenshot-menu-korean.png");
    const QRect bar = menu->sideBarRect().translated(menu->mapToGlobal(QPoint(0, 0)));
    const int x = bar.right() - 1;
    QCOMPARE(shot.pixelColor(x, bar.top()), QColor(225, 225, 0));
    QCOMPARE(shot.pixelColor(x, bar.bottom()), QColor(Qt::black));
    QCOMPARE(menu->sideBarCaption(), QString("Kelvo  LED - ") + MakerSite::shortHost());
}

void TrayMenuTest::languageSubmenuHasNoSideBar()
{
    startStrip();
    BarPopupMenu *menu = openMenu();
    QVERIFY(menu);
    QAction *language = item("mnLanguage");
    const QRect row = menu->actionGeometry(language);
    XSession::xdotool({"mousemove", text(menu->mapToGlobal(row.center()).x()),
                       text(menu->mapToGlobal(row.center()).y())});
    auto *submenu = qobject_cast<BarPopupMenu *>(language->menu());
    QVERIFY(submenu);
    QTRY_VERIFY(submenu->isVisible());
    QTest::qWait(200);
    QVERIFY(!submenu->isSideBarVisible());
    QCOMPARE(submenu->actions(), QList<QAction *>({item("Korea1"), item("English1")}));
    const QImage shot = screenShot();
    const QRect shown = onScreen(*submenu);
    // No yellow-to-black bar along its left edge.
    const QColor left = shot.pixelColor(shown.left() + 10, shown.top() + 3);
    QVERIFY2(left.red() > 200 && left.blue() > 200, qPrintable(left.name()));
}

void TrayMenuTest::webCommandsOpenTheMakersPages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("address");
    // By keyboard: down from the top skips the title "Setting", then Language, Options.
    QTest::addRow("help by mouse") << "N9" << 0 << MakerSite::helpPage();
    QTest::addRow("Q&A board by mouse") << "QA1" << 0 << MakerSite::qnaPage();
    QTest::addRow("donate by mouse") << "Donate2" << 0 << MakerSite::donatePage();
    QTest::addRow("help by keyboard") << "N9" << 3 << MakerSite::helpPage();
    QTest::addRow("Q&A board by keyboard") << "QA1" << 4 << MakerSite::qnaPage();
    QTest::addRow("donate by keyboard") << "Donate2" << 5 << MakerSite::donatePage();
}

void TrayMenuTest::webCommandsOpenTheMakersPages()
{
    QFETCH(QString, name);
    QFETCH(int, downs);
    QFETCH(QString, address);
    startStrip();
    const qsizetype before = m_browser.opened().size();
    BarPopupMenu *menu = openMenu(1);
    QVERIFY(menu);
    if (downs == 0) {
        choose(name.toLatin1().constData());
    } else {
        for (int i = 0; i < downs; ++i)
            XSession::xdotool({"key", "Down"});
        QTRY_COMPARE(menu->activeAction(), item(name.toLatin1().constData()));
        XSession::xdotool({"key", "Return"});
    }
    QTRY_VERIFY(!menu->isVisible());
    const QStringList opened = m_browser.waitForOpened(int(before) + 1);
    QCOMPARE(opened.size(), before + 1);
    QCOMPARE(opened.last(), address);
    QVERIFY(m_form->isVisible());
}

void TrayMenuTest::escapeAndClickElsewhereCloseTheMenu()
{
    startStrip();
    BarPopupMenu *menu = openMenu();
    QVERIFY(menu);
    XSession::xdotool({"key", "Escape"});
    QTRY_VERIFY(!menu->isVisible());
    menu = openMenu();
    QVERIFY(menu);
    moveAndClick(QPoint(100, 100), 1);
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(m_form->isVisible());
}

void TrayMenuTest::languageCommandsSwitchTheWholeMenu()
{
    useLanguageFiles();
    writeSettings("Korea");
    startStrip();
    BarPopupMenu *menu = trayMenu();
    QCOMPARE(captionsOf(*menu), koreanCaptions);

    chooseLanguage("English1");
    QCOMPARE(m_form->storage().readString("Language"), QString("English"));
    QCOMPARE(captionsOf(*menu), QStringList({"", "Language", "Options", "", "Help", "Q&&A Board",
                                             "Donate", "About", "", "Exit"}));
    const QStringList titles = {"Setting", "Information", "Close"};
    QCOMPARE(titlesOf(*menu), titles);
    QVERIFY(openMenu());
    screenShot().copy(onScreen(*menu)).save("screenshot-menu-english.png");
    XSession::xdotool({"key", "Escape"});
    QTRY_VERIFY(!menu->isVisible());

    chooseLanguage("Korea1");
    QCOMPARE(m_form->storage().readString("Language"), QString("Korea"));
    QCOMPARE(captionsOf(*menu), koreanCaptions);
    QCOMPARE(titlesOf(*menu), titles);
}

void TrayMenuTest::languageFileReachesItemsThroughTheirActions()
{
    useLanguageFiles("[MainForm]\nacOption=Settings\nN13=Plain item\nN8=-\n");
    writeSettings("Korea");
    startStrip();
    chooseLanguage("English1");
    BarPopupMenu *menu = trayMenu();
    // The action's caption reaches the item bound to it.
    QCOMPARE(item("N7")->text(), QString("Settings"));
    // A caption for a separator turns it into a plain item, at the top.
    QAction *n13 = item("N13");
    QVERIFY(!n13->isSeparator());
    QCOMPARE(menu->actions().first(), n13);
    QCOMPARE(n13->text(), QString("Plain item"));
    QVERIFY(item("N8")->isSeparator());
    QVERIFY(openMenu());
    QVERIFY(menu->actionGeometry(n13).height() > 0);
    QCOMPARE(titlesOf(*menu), QStringList({"Information", "Close"}));
}

// The built program in a folder of its own, with the shipped language files.
void TrayMenuTest::startProgram(QProcess &kelvo, const QTemporaryDir &folder, const QString &language)
{
    const QString program = folder.filePath("kelvo-led");
    QVERIFY(QFile::copy(KELVO_PROGRAM, program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QDir(folder.path()).mkdir("Language"));
    for (const char *name : {"Korea.dat", "English.dat"})
        QVERIFY(QFile::copy(QString(KELVO_LANGUAGE_FOLDER "/") + name, folder.filePath(QString("Language/") + name)));
    if (!language.isEmpty()) {
        QFile file(folder.filePath("VuderAri.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  <KelvoLDE>\r\n"
                   "    <Language>" + language.toLatin1() + "</Language>\r\n  </KelvoLDE>\r\n</Configuration>\r\n");
    }
    kelvo.start(program);
    QVERIFY(kelvo.waitForStarted());
    QVERIFY(XSession::waitForTrayIcons(3, 6000));
}

namespace {

// The shown windows of that title, as other clients see them.
int windowsNamed(const QString &title)
{
    bool ok = false;
    const QString ids = XSession::run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}, &ok);
    return int(ids.split('\n', Qt::SkipEmptyParts).size());
}

// The title a window manager shows for the one shown window of that name.
QString shownTitle(const QString &name)
{
    bool ok = false;
    const QString id = XSession::run("xdotool", {"search", "--onlyvisible", "--name", "^" + name + "$"}, &ok);
    return XSession::property(id.trimmed().toULong(), "_NET_WM_NAME").join(' ');
}

// Opens the menu from a tray icon and presses `keys` in it.
void chooseByKeyboard(QPoint icon, const QStringList &keys)
{
    moveAndClick(icon, 3);
    QTest::qWait(500);
    XSession::xdotool(QStringList{"key"} + keys);
}

} // namespace

// The built program: options and about once each however often they are
// chosen, about on top of options, and the tray icons working meanwhile.
void TrayMenuTest::dialogsOpenOnceAndTheTrayStaysLive()
{
    QTemporaryDir folder;
    QProcess kelvo;
    startProgram(kelvo, folder, "English");
    // Added Scroll Lock first, which the tray shows on the right.
    const QPoint caps = XSession::trayIcons().at(2);
    const QStringList options = {"Down", "Down", "Return"};
    const QStringList about = {"Up", "Up", "Return"};

    chooseByKeyboard(caps, options);
    QTRY_COMPARE(windowsNamed("Options"), 1);
    // The dialog's own caption, nothing added.
    QCOMPARE(shownTitle("Options"), QString("\"Options\""));
    // A left click still toggles its key.
    QVERIFY(!XSession::leds().caps);
    moveAndClick(caps, 1);
    QTRY_VERIFY(XSession::leds().caps);
    chooseByKeyboard(caps, options);
    QTest::qWait(500);
    QCOMPARE(windowsNamed("Options"), 1);

    chooseByKeyboard(caps, about);
    QTRY_COMPARE(windowsNamed("About"), 1);
    chooseByKeyboard(caps, about);
    QTest::qWait(500);
    QCOMPARE(windowsNamed("About"), 1);
    QCOMPARE(windowsNamed("Options"), 1);

    // Closed, each can be opened again, and the program still ends cleanly.
    XSession::xdotool({"key", "Escape"});
    QTRY_COMPARE(windowsNamed("About"), 0);
    XSession::xdotool({"key", "Escape"});
    QTRY_COMPARE(windowsNamed("Options"), 0);
    chooseByKeyboard(caps, about);
    QTRY_COMPARE(windowsNamed("About"), 1);
    XSession::xdotool({"key", "Escape"});
    QTRY_COMPARE(windowsNamed("About"), 0);
    chooseByKeyboard(caps, {"Up", "Return"});
    QVERIFY(kelvo.waitForFinished(5000));
    QCOMPARE(kelvo.exitCode(), 0);
}

// The built program, ended from its menu with the keyboard alone.
void TrayMenuTest::exitFromTheKeyboardEndsTheProgram()
{
    QTemporaryDir folder;
    QProcess kelvo;
    startProgram(kelvo, folder, QString());
    QVERIFY(!QFile::exists(folder.filePath("VuderAri.xml")));
    // Up from no choice goes to the last command.
    chooseByKeyboard(XSession::trayIcons().at(2), {"Up", "Return"});
    QVERIFY(kelvo.waitForFinished(5000));
    QCOMPARE(kelvo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelvo.exitCode(), 0);
    QVERIFY(XSession::waitForTrayIcons(0));
    QVERIFY(QFile::exists(folder.filePath("VuderAri.xml")));
}

QTEST_MAIN(TrayMenuTest)
#include "tst_tray_menu.moc"
