// The tray menu on a real X server with openbox and trayer, used as a person
// would: right clicks on the icons, choices by mouse and by keyboard, a
// stand-in web browser, and the built program ended from its menu.
#include "BrowserStandIn.h"
#include "XSession.h"

#include "controls/BarPopupMenu.h"
#include "controls/DesignFonts.h"
#include "forms/MainFormArt.h"
#include "forms/MakerSite.h"
#include "forms/frmAbout.h"
#include "forms/frmMain.h"
#include "forms/frmOption.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

QString text(int number)
{
    return QString::number(number);
}

// Clicks that make no double click: two presses that close in place and
// time make one, so a click near the one before waits out the interval.
void moveAndClick(QPoint at, int button)
{
    static QPoint last;
    static QElapsedTimer since;
    const int near = QGuiApplication::styleHints()->mouseDoubleClickDistance() * 2;
    if (since.isValid() && (at - last).manhattanLength() <= near)
        QTest::qWait(int(std::max<qint64>(0, QApplication::doubleClickInterval() + 50 - since.elapsed())));
    XSession::xdotool({"mousemove", text(at.x()), text(at.y()), "click", text(button)});
    last = at;
    since.start();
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

bool screenShows(const QRect &area, const QImage &picture);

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
    void optionsByMouseApplyOnlyWhatOkConfirms_data();
    void optionsByMouseApplyOnlyWhatOkConfirms();
    void aboutByMouseOpensAndClosesTheBox_data();
    void aboutByMouseOpensAndClosesTheBox();
    void exitByMouseEndsTheProgramAndSaves_data();
    void exitByMouseEndsTheProgramAndSaves();
    void languageByMouseSwitchesTheProgramsMenu();
    void normalUseWritesNothingToStandardError();
    void minimisedDialogComesBackWithItsCommand_data();
    void minimisedDialogComesBackWithItsCommand();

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
    void buildModel(const QString &language);
    void switchModel(const char *action);
    QRect openProgramMenu(const QProcess &kelvo, const QString &screenshot = {});
    void chooseInProgram(const QProcess &kelvo, const char *name, int button = 1);
    void chooseLanguageInProgram(const QProcess &kelvo, const char *name);
    void startWithModel(QProcess &kelvo, const QTemporaryDir &folder, const QString &language);
    void openDialogInProgram(const QProcess &kelvo, const char *command, const QString &title, QRect &dialog);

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
    m_platform = chooseBackend()->createPlatform();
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
    // The item passes the choice on to its action through the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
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
    // Drawn, and with the keyboard.
    if (!screenShows(onScreen(*menu), menu->grab().toImage()) ||
        !QTest::qWaitFor([] { return XSession::keyboardGrabbed(); }, XSession::windowManagerTimeoutMs))
        return nullptr;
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
    // A right click toggles nothing: it was taken when the menu opened, and
    // what it asked of the server is done.
    XSession::syncToolkit();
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
    // The whole caption fits above its margin: the bar cuts what is longer.
    const int captionLength =
        QFontMetrics(BarPopupMenu::captionFont()).horizontalAdvance(menu->sideBarCaption());
    QVERIFY2(captionLength + BarPopupMenu::captionBottomMargin <= bar.height(),
             qPrintable(QString("%1 + %2 > %3").arg(captionLength)
                            .arg(BarPopupMenu::captionBottomMargin).arg(bar.height())));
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
    QVERIFY(QTest::qWaitForWindowExposed(submenu));
    QVERIFY(screenShows(onScreen(*submenu), submenu->grab().toImage()));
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
    // What the options dialog's OK writes for autostart stays in the folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    kelvo.setProcessEnvironment(environment);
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
    // The menu has the keys once it holds the keyboard.
    QTRY_VERIFY_WITH_TIMEOUT(XSession::keyboardGrabbed(), XSession::windowManagerTimeoutMs);
    XSession::xdotool(QStringList{"key"} + keys);
    // Closed, it lets go of the keyboard and the pointer.
    QTRY_VERIFY_WITH_TIMEOUT(!XSession::keyboardGrabbed(), XSession::windowManagerTimeoutMs);
}

// Every window of that title the program has made, shown or not.
int windowsMade(const QString &title)
{
    bool ok = false;
    const QString ids = XSession::run("xdotool", {"search", "--name", "^" + title + "$"}, &ok);
    return int(ids.split('\n', Qt::SkipEmptyParts).size());
}

// Toggles a key by a left click on its icon and waits until the server has
// it: the program takes the click after everything sent to it before, and
// what it asked of the server on the way was done before the key's change.
void toggleByClick(QPoint icon)
{
    const XSession::Leds before = XSession::leds();
    moveAndClick(icon, 1);
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        const XSession::Leds now = XSession::leds();
        return now.caps != before.caps || now.num != before.num || now.scroll != before.scroll;
    }(), XSession::windowManagerTimeoutMs);
}

// The shown window of the program that bypasses the window manager and has
// that size (its menus and submenus differ in size), once it is shown: where
// it stands; empty if none came.
QRect waitForProgramPopup(const QProcess &kelvo, QSize size)
{
    QRect found;
    const bool shown = QTest::qWaitFor([&] {
        const QStringList ids =
            XSession::run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(kelvo.processId())})
                .split('\n', Qt::SkipEmptyParts);
        for (const QString &id : ids) {
            const QRect window = XSession::geometry(id.toULong());
            if (window.size() == size && XSession::overrideRedirect(id.toULong()))
                found = window;
        }
        return !found.isEmpty();
    }, 10000);
    return shown ? found : QRect();
}

unsigned long windowNamed(const QString &title)
{
    return XSession::run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}).trimmed().toULong();
}

// The one shown window of that title, where its client area stands.
QRect shownWindow(const QString &title)
{
    if (!QTest::qWaitFor([&] { return windowsNamed(title) == 1; }, XSession::windowManagerTimeoutMs))
        return {};
    return XSession::geometry(windowNamed(title));
}

// The close box the window manager draws on the frame of the window of that
// title: each title-bar button is a small square window of the frame's, the
// close box the rightmost.
QPoint closeBoxOf(const QString &title)
{
    const unsigned long window = windowNamed(title);
    const QRect client = XSession::geometry(window);
    QRect closeBox;
    for (const unsigned long part : XSession::childrenOf(XSession::topLevelOf(window))) {
        for (const unsigned long button : XSession::childrenOf(part)) {
            const QRect shown = XSession::geometry(button);
            if (shown.width() == shown.height() && shown.width() > 4 && shown.bottom() < client.top() &&
                shown.x() > closeBox.x())
                closeBox = shown;
        }
    }
    return closeBox.center();
}

// Where a control of `dialog` lies, in the dialog's client area.
QPoint centreIn(const QWidget &dialog, const char *name)
{
    const auto *control = dialog.findChild<QWidget *>(QString::fromLatin1(name));
    return control ? control->mapTo(&dialog, control->rect().center()) : QPoint(-1, -1);
}

// Where a check box of `dialog` draws its box, in the dialog's client area.
QRect checkBoxRectIn(const QWidget &dialog, const char *name)
{
    const auto *box = dialog.findChild<QCheckBox *>(QString::fromLatin1(name));
    if (!box)
        return {-1, -1, 1, 1};
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    return indicator.translated(box->mapTo(&dialog, QPoint(0, 0)));
}

QPoint checkBoxIn(const QWidget &dialog, const char *name)
{
    return checkBoxRectIn(dialog, name).center();
}

// Where a person clicks to press the control `name` of the window of that
// title, `model` being its in-process copy; "close box" is the window
// manager's.
QPoint pressPoint(const QString &title, const QWidget &model, const QString &name)
{
    if (name == QLatin1String("close box"))
        return closeBoxOf(title);
    return shownWindow(title).topLeft() + centreIn(model, name.toLatin1().constData());
}

// The screen's pixels in `area`, saved for a person to look at.
void shotOf(const QRect &area, const QString &name)
{
    screenShot().copy(area).save(name);
}

// Whether the screen shows `picture` at `area`, once the program has drawn it.
bool screenShows(const QRect &area, const QImage &picture)
{
    const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    return !area.isEmpty() && QTest::qWaitFor([&] {
        return screenShot().copy(area).convertToFormat(QImage::Format_RGB32) == expected;
    }, 5000);
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ends a program left running by the test.
void endProgram(QProcess &kelvo)
{
    if (kelvo.state() == QProcess::NotRunning)
        return;
    kelvo.terminate();
    if (!kelvo.waitForFinished(5000))
        kelvo.kill();
}

} // namespace

// In-process copies of the program's windows, built by the same code from the
// same fonts and language files, tell where the program's items and buttons
// lie. The copy of the main window is never shown and its strip never starts.
void TrayMenuTest::buildModel(const QString &language)
{
    useLanguageFiles();
    m_form = std::make_unique<TMainForm>(*m_platform, m_folder->path());
    m_form->findChild<QTimer *>("Timer1")->stop();
    m_form->storage().setValue("Language", language);
    m_form->FormActivate();
}

void TrayMenuTest::switchModel(const char *action)
{
    m_form->acLanguageExecute(m_form->findChild<QAction *>(QString::fromLatin1(action)));
}

// A right click on a tray icon of the program: where its menu stands.
QRect TrayMenuTest::openProgramMenu(const QProcess &kelvo, const QString &screenshot)
{
    moveAndClick(XSession::trayIcons().front(), 3);
    const QRect menu = waitForProgramPopup(kelvo, trayMenu()->sizeHint());
    if (!screenshot.isEmpty() && !menu.isEmpty())
        shotOf(menu, screenshot);
    return menu;
}

// Opens the program's menu and clicks `name` in it with that mouse button.
void TrayMenuTest::chooseInProgram(const QProcess &kelvo, const char *name, int button)
{
    const QRect menu = openProgramMenu(kelvo);
    QVERIFY2(!menu.isEmpty(), "the program's menu did not open at its model's size");
    moveAndClick(menu.topLeft() + trayMenu()->actionGeometry(item(name)).center(), button);
}

// The built program and an in-process copy of its windows, in one language.
void TrayMenuTest::startWithModel(QProcess &kelvo, const QTemporaryDir &folder, const QString &language)
{
    startProgram(kelvo, folder, language);
    buildModel(language);
}

// Chooses `command` in the program's menu by mouse: where the one dialog of
// that title it opens stands.
void TrayMenuTest::openDialogInProgram(const QProcess &kelvo, const char *command, const QString &title,
                                       QRect &dialog)
{
    chooseInProgram(kelvo, command);
    dialog = shownWindow(title);
    QVERIFY2(!dialog.isEmpty(), qPrintable(title));
}

// Opens the program's menu, hovers over Language until its submenu opens and
// clicks `name` in it.
void TrayMenuTest::chooseLanguageInProgram(const QProcess &kelvo, const char *name)
{
    const QRect menu = openProgramMenu(kelvo);
    QVERIFY2(!menu.isEmpty(), "the program's menu did not open at its model's size");
    const QPoint language = menu.topLeft() + trayMenu()->actionGeometry(item("mnLanguage")).center();
    XSession::xdotool({"mousemove", text(language.x()), text(language.y())});
    QMenu *languages = item("mnLanguage")->menu();
    const QRect submenu = waitForProgramPopup(kelvo, languages->sizeHint());
    QVERIFY2(!submenu.isEmpty(), "the Language submenu did not open");
    shotOf(submenu.united(menu), QString("screenshot-program-language-%1.png").arg(name));
    moveAndClick(submenu.topLeft() + languages->actionGeometry(item(name)).center(), 1);
}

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
    // Chosen again, then a left click, which still toggles its key: the
    // program took the command first, and made no second dialog.
    const int optionsMade = windowsMade("Options");
    QVERIFY(!XSession::leds().caps);
    chooseByKeyboard(caps, options);
    toggleByClick(caps);
    QVERIFY(XSession::leds().caps);
    QCOMPARE(windowsMade("Options"), optionsMade);
    QCOMPARE(windowsNamed("Options"), 1);

    chooseByKeyboard(caps, about);
    QTRY_COMPARE(windowsNamed("About"), 1);
    const int aboutMade = windowsMade("About");
    chooseByKeyboard(caps, about);
    toggleByClick(caps);
    QCOMPARE(windowsMade("About"), aboutMade);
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

void TrayMenuTest::optionsByMouseApplyOnlyWhatOkConfirms_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::addRow("Korean, OK") << "Korea" << "환경 설정" << "btnOK";
    QTest::addRow("Korean, Cancel") << "Korea" << "환경 설정" << "btnCancel";
    QTest::addRow("Korean, close box") << "Korea" << "환경 설정" << "close box";
    QTest::addRow("English, OK") << "English" << "Options" << "btnOK";
    QTest::addRow("English, Cancel") << "English" << "Options" << "btnCancel";
    QTest::addRow("English, close box") << "English" << "Options" << "close box";
}

// The built program's options chosen by mouse; the Num Lock tray icon
// unticked, then OK, Cancel or the close box clicked.
void TrayMenuTest::optionsByMouseApplyOnlyWhatOkConfirms()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, button);
    QTemporaryDir folder;
    QProcess kelvo;
    startWithModel(kelvo, folder, language);
    const QString settings = folder.filePath("VuderAri.xml");
    const QByteArray before = contentsOf(settings);
    QRect dialog;
    openDialogInProgram(kelvo, "N7", title, dialog);
    TOptionForm model(m_form.get());
    QCOMPARE(dialog.size(), model.size());
    // The box drawn ticked as its copy draws it, then drawn anew once unticked.
    const QRect box = checkBoxRectIn(model, "cbNumIcon");
    const QImage ticked = model.grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect shownBox = box.translated(dialog.topLeft());
    QVERIFY(screenShows(shownBox, ticked));
    moveAndClick(dialog.topLeft() + checkBoxIn(model, "cbNumIcon"), 1);
    QTRY_VERIFY(screenShot().copy(shownBox).convertToFormat(QImage::Format_RGB32) != ticked);
    shotOf(dialog, QString("screenshot-program-options-%1.png").arg(language));
    moveAndClick(pressPoint(title, model, button), 1);
    QTRY_COMPARE(windowsNamed(title), 0);

    if (button == "btnOK") {
        // Applied at once, and the file written.
        QVERIFY(XSession::waitForTrayIcons(2));
        QTRY_VERIFY(contentsOf(settings).contains("<isNumIcon>FALSE</isNumIcon>"));
    } else {
        // Whatever the button did is done once a later click has toggled a key.
        toggleByClick(XSession::trayIcons().front());
        QCOMPARE(int(XSession::trayIcons().size()), 3);
        QCOMPARE(contentsOf(settings), before);
    }
    QCOMPARE(kelvo.state(), QProcess::Running);
    endProgram(kelvo);
}

void TrayMenuTest::aboutByMouseOpensAndClosesTheBox_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::addRow("Korean, OK") << "Korea" << "등록 정보" << "btnOK";
    QTest::addRow("English, close box") << "English" << "About" << "close box";
}

void TrayMenuTest::aboutByMouseOpensAndClosesTheBox()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, button);
    QTemporaryDir folder;
    QProcess kelvo;
    startWithModel(kelvo, folder, language);
    QRect box;
    openDialogInProgram(kelvo, "N10", title, box);
    const TAboutForm model(*m_form);
    QCOMPARE(box.size(), model.size());
    shotOf(box, QString("screenshot-program-about-%1.png").arg(language));
    moveAndClick(pressPoint(title, model, button), 1);
    QTRY_COMPARE(windowsNamed(title), 0);
    // Once closed, it opens again.
    openDialogInProgram(kelvo, "N10", title, box);
    QCOMPARE(kelvo.state(), QProcess::Running);
    endProgram(kelvo);
}

void TrayMenuTest::exitByMouseEndsTheProgramAndSaves_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("button");
    // Either mouse button chooses.
    QTest::addRow("Korean, left button") << "Korea" << 1;
    QTest::addRow("English, right button") << "English" << 3;
}

void TrayMenuTest::exitByMouseEndsTheProgramAndSaves()
{
    QFETCH(QString, language);
    QFETCH(int, button);
    QTemporaryDir folder;
    QProcess kelvo;
    startWithModel(kelvo, folder, language);
    const QString settings = folder.filePath("VuderAri.xml");
    QVERIFY(!contentsOf(settings).contains("<isCapsIcon>"));

    chooseInProgram(kelvo, "N12", button);
    QVERIFY(kelvo.waitForFinished(10000));
    QCOMPARE(kelvo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelvo.exitCode(), 0);
    QVERIFY(XSession::waitForTrayIcons(0));
    // Every stored value written at the end.
    const QByteArray saved = contentsOf(settings);
    QVERIFY(saved.contains("<isCapsIcon>TRUE</isCapsIcon>"));
    QVERIFY(saved.contains("<Language>" + language.toLatin1() + "</Language>"));
}

// The built program's language chosen by mouse in the Language submenu: its
// menu then shows, pixel for pixel, what the same menu shows in-process in
// that language, and its dialogs open in it.
void TrayMenuTest::languageByMouseSwitchesTheProgramsMenu()
{
    QTemporaryDir folder;
    QProcess kelvo;
    startWithModel(kelvo, folder, "Korea");
    QImage before = trayMenu()->grab().toImage();
    QRect menu = openProgramMenu(kelvo, "screenshot-program-menu-Korea.png");
    QVERIFY(screenShows(menu, before));
    XSession::xdotool({"key", "Escape"});

    struct Switch {
        const char *item;
        const char *action;
        const char *command;
        QString title;
    };
    for (const Switch &to : {Switch{"English1", "acEnglish", "N7", "Options"},
                             Switch{"Korea1", "acKorea", "N10", "등록 정보"}}) {
        chooseLanguageInProgram(kelvo, to.item);
        switchModel(to.action);
        const QImage after = trayMenu()->grab().toImage();
        QVERIFY(after != before);
        menu = openProgramMenu(kelvo, QString("screenshot-program-menu-after-%1.png").arg(to.item));
        QVERIFY2(screenShows(menu, after), to.item);
        XSession::xdotool({"key", "Escape"});
        QRect dialog;
        openDialogInProgram(kelvo, to.command, to.title, dialog);
        XSession::xdotool({"key", "Escape"});
        QTRY_COMPARE(windowsNamed(to.title), 0);
        before = after;
    }
    QCOMPARE(kelvo.state(), QProcess::Running);
    endProgram(kelvo);
}

// The built program used as a person uses it, by mouse: every command of its
// menu, both dialogs alone and one over the other, closed by their buttons,
// their close boxes and Esc, a language switch, then Exit. The toolkit has
// nothing to say on standard error about any of it.
void TrayMenuTest::normalUseWritesNothingToStandardError()
{
    QTemporaryDir folder;
    QProcess kelvo;
    startWithModel(kelvo, folder, "English");
    const TOptionForm options(m_form.get());
    const TAboutForm about(*m_form);
    const qsizetype pages = m_browser.opened().size();
    const auto closeBy = [&](const QString &title, const QWidget &model, const QString &how) {
        if (how == "Escape")
            XSession::xdotool({"key", "Escape"});
        else
            moveAndClick(pressPoint(title, model, how), 1);
        QTRY_COMPARE(windowsNamed(title), 0);
    };
    QRect shown;
    for (const char *how : {"btnOK", "close box", "Escape"}) {
        openDialogInProgram(kelvo, "N7", "Options", shown);
        closeBy("Options", options, how);
        openDialogInProgram(kelvo, "N10", "About", shown);
        closeBy("About", about, how == QString("btnOK") ? "btnOK" : how);
    }
    // The about box over the options dialog, each closed in turn.
    openDialogInProgram(kelvo, "N7", "Options", shown);
    openDialogInProgram(kelvo, "N10", "About", shown);
    // A click on the dialog below, where the box above leaves it bare: the
    // box blocks it.
    moveAndClick(pressPoint("Options", options, "cbAutoStart"), 1);
    closeBy("About", about, "btnOK");
    closeBy("Options", options, "btnCancel");
    for (const char *page : {"N9", "QA1", "Donate2"})
        chooseInProgram(kelvo, page);
    QCOMPARE(m_browser.waitForOpened(int(pages) + 3).size(), pages + 3);
    chooseLanguageInProgram(kelvo, "Korea1");
    switchModel("acKorea");
    openDialogInProgram(kelvo, "N7", "환경 설정", shown);
    closeBy("환경 설정", options, "Escape");
    chooseInProgram(kelvo, "N12");
    QVERIFY(kelvo.waitForFinished(10000));
    QCOMPARE(kelvo.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(kelvo.readAllStandardError()), QString());
}

void TrayMenuTest::minimisedDialogComesBackWithItsCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addRow("options") << "N7" << "Options";
    QTest::addRow("about") << "N10" << "About";
}

// The window manager lets the user minimise a dialog whatever its hints say;
// with no taskbar entry, choosing its command again is the way back.
void TrayMenuTest::minimisedDialogComesBackWithItsCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QTemporaryDir folder;
    QProcess kelvo;
    startWithModel(kelvo, folder, "English");
    QRect shown;
    openDialogInProgram(kelvo, qPrintable(command), title, shown);
    const unsigned long dialog = windowNamed(title);
    XSession::xdotool({"windowminimize", QString::number(dialog)});
    QTRY_COMPARE(windowsNamed(title), 0);
    // A click right after the minimising, which the window manager animates,
    // was once lost on a loaded machine: the pause every click used to have.
    QTest::qWait(QApplication::doubleClickInterval() + 50);

    openDialogInProgram(kelvo, qPrintable(command), title, shown);
    QCOMPARE(windowNamed(title), dialog);
    QTRY_COMPARE(XSession::run("xdotool", {"getactivewindow"}).trimmed().toULong(), dialog);
    // It has the keyboard: Esc closes it.
    XSession::xdotool({"key", "Escape"});
    QTRY_COMPARE(windowsNamed(title), 0);
    QCOMPARE(kelvo.state(), QProcess::Running);
    endProgram(kelvo);
}

QTEST_MAIN(TrayMenuTest)
#include "tst_tray_menu.moc"
