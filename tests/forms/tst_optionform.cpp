// The options dialog on a real X server with openbox, opened by the options
// command and used with the mouse and keyboard (xdotool) as a user would.
#include "PermissionsHold.h"
#include "XSession.h"

#include "controls/ColorList.h"
#include "controls/DesignFonts.h"
#include "controls/FlatButton.h"
#include "controls/FontList.h"
#include "controls/NumberField.h"
#include "controls/ShadowLabel.h"
#include "controls/TrayIcon.h"
#include "forms/MainFormArt.h"
#include "forms/frmAbout.h"
#include "forms/frmMain.h"
#include "forms/frmOption.h"
#include "lang/IniFile.h"
#include "platform/Platform.h"
#include "platform/xdg/XdgAutostart.h"
#include "settings/FormStorage.h"
#include "settings/XmlFileStorage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

namespace {

// Opens the options dialog from a running main window and works it with real mouse and key input
// from xdotool. init() makes temporary program and home folders, starts the window and ends its
// splash. A test sets values in store() and passes a function to runOptionsCommand(), which opens
// the dialog and calls that function once the dialog is active. Afterwards the test compares the
// live values, the settings file as reread by fromFile(), the autostart entry and the strip on
// screen. Message boxes are answered by a BoxAnswerer, which must exist before the dialog opens.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A check box on its box, anything else in its middle.
void clickOn(const QWidget *widget)
{
    // A check box can be wider than its text, so its middle may be empty space that does not take
    // the click; 7 pixels in is on the box itself.
    const QPoint local = qobject_cast<const QCheckBox *>(widget)
                             ? QPoint(7, widget->height() / 2)
                             : widget->rect().center();
    // xdotool moves the pointer in screen coordinates, not in those of the widget.
    const QPoint target = widget->mapToGlobal(local);
    XSession::xdotool({"mousemove", QString::number(target.x()), QString::number(target.y()),
                       "click", "1"});
}

// The keys go to whichever window has the focus on the X server, so the intended window must be
// active first. Combinations are written as in "ctrl+a".
void key(const QString &keys)
{
    XSession::xdotool({"key", keys});
}

// A message box as the user saw it.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Answers every message box that comes up with Enter, as a user would, and
// keeps what each showed.
class BoxAnswerer : public QObject {
public:
    std::vector<SeenBox> seen;
    // Where a picture of each box as the screen shows it goes, if anywhere.
    QString screenshot;

    BoxAnswerer()
    {
        // Polled, since the code that raised a modal box does not go on until the box is answered.
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::look);
        m_timer.start(50);
    }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Waits until the box is active, as Enter would otherwise go to another window. The Enter
        // takes a while to arrive, so a later tick may find the same box still open; m_answered
        // keeps it from being counted twice.
        if (!box || !box->isActiveWindow() || box == m_answered)
            return;
        m_answered = box;
        seen.push_back({box->windowTitle(), box->text(), box->icon(), int(box->buttons().size())});
        if (!screenshot.isEmpty()) {
            // Taken before Enter closes the box. The margin of 10 at the sides and bottom and 40
            // at the top takes in the window's frame.
            const QRect onScreen = XSession::geometry(box->winId());
            box->screen()
                ->grabWindow(0, onScreen.x() - 10, onScreen.y() - 40, onScreen.width() + 20,
                             onScreen.height() + 50)
                .save(screenshot);
        }
        key("Return");
    }

    QTimer m_timer;
    // Turns null when the box is deleted, so a later box that happens to get the same address is
    // still answered.
    QPointer<QMessageBox> m_answered;
};

// The index counts in the order XSession::trayIcons() gives. Buttons follow X: 1 is left, 3 is
// right.
void clickTrayIcon(size_t index, int button)
{
    // Far enough apart not to make a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint at = XSession::trayIcons().at(index);
    XSession::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                       QString::number(button)});
}

// Right-clicks the Caps Lock tray icon and clicks Options in the menu.
bool openTrayMenuAndChooseOptions()
{
    clickTrayIcon(2, 3);
    QMenu *menu = nullptr;
    // The menu has to be active as well as visible before the pointer goes to it.
    const bool shown = QTest::qWaitFor([&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("BcBarPopupMenu1") && window->isVisible())
                menu = qobject_cast<QMenu *>(window);
        }
        return menu && menu->isActiveWindow();
    });
    if (!shown)
        return false;
    QAction *options = nullptr;
    for (QAction *action : menu->actions()) {
        // Found by object name, since the text depends on the language.
        if (action->objectName() == QLatin1String("N7"))
            options = action;
    }
    if (!options)
        return false;
    const QPoint at = menu->mapToGlobal(menu->actionGeometry(options).center());
    XSession::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                       "1"});
    // Says that the click was sent, not that the dialog is open; runOptionsCommandBy() waits for
    // that.
    return true;
}

} // namespace

class OptionFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void designLayoutAndTabOrder();
    void loadAndStore_data();
    void loadAndStore();
    void checkBoxesLoadAndStore();
    void userChangesReachStripAndFile();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void buttonPicturesAreFetchedOnce();
    void platformThemeIsTheOneAsked();
    void enterAndEscapeFromEachControl_data();
    void enterAndEscapeFromEachControl();
    void noTrayIconWarns_data();
    void noTrayIconWarns();
    void autostartOnAndOff();
    void autoStartValueFailureIsReported();
    void autostartEntryFailureIsReported_data();
    void autostartEntryFailureIsReported();
    void secondCommandActivatesTheOpenDialog();
    void trayMenuOpensItAndTrayStaysLive();
    void languageFileReachesEveryControl_data();
    void languageFileReachesEveryControl();
    void brokenLanguageFileStillOpens();
    void tooLargeLanguageFileReportedOnce();

private:
    // Runs the options command as the tray menu does; `drive` acts as the
    // user while the dialog is open. A dialog it leaves open is cancelled.
    void runOptionsCommand(const std::function<void(TOptionForm &)> &drive);
    // The same, from the tray menu: a right click on a tray icon, then Options.
    void chooseOptionsInTrayMenu(const std::function<void(TOptionForm &)> &drive);
    void runOptionsCommandBy(const std::function<void()> &command,
                             const std::function<void(TOptionForm &)> &drive);
    // Finds a control by object name and type. A wrong name or type gives null, and the warning
    // puts the name in the test output before the caller uses the pointer.
    template <typename T>
    static T *part(TOptionForm &form, const char *name)
    {
        T *found = form.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning("no %s", name);
        return found;
    }
    // The live values of the running form. Setting one here writes no file, which
    // enterAndEscapeFromEachControl() relies on.
    FormStorage &store() const { return m_form->storage(); }
    // The stored values as a fresh start would read them from the file.
    QVariant fromFile(const QString &name) const;
    QString settingsFile() const { return m_folder->filePath(XmlFileStorage::fileName()); }
    // Lies below the config folder that useConfigHome() last set.
    QString makerSettings() const { return m_config + QStringLiteral("/VuderARI.conf"); }
    void useConfigHome(const QString &folder);

    // Destroyed in reverse order: the form first, then the platform, then the folders.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_config;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<TMainForm> m_form;
};

void OptionFormTest::initTestCase()
{
    // As the program entry sets them.
    QApplication::setApplicationDisplayName("Kelvo LED");
    QApplication::setWindowIcon(MainFormArt::programIcon());
    substituteDesignFonts();
}

void OptionFormTest::init()
{
    // The lock keys belong to the X server and outlive the window;
    // trayMenuOpensItAndTrayStaysLive() switches Caps Lock on.
    XSession::resetLocks();
    m_folder = std::make_unique<QTemporaryDir>();
    m_home = std::make_unique<QTemporaryDir>();
    // Settings and autostart entries go to a temporary home, not to that of the person running the
    // tests.
    qputenv("XDG_DATA_HOME", m_home->filePath("data").toUtf8());
    useConfigHome(m_home->filePath("config"));
    // The shipped language files beside the program.
    const QDir shipped(KELVO_LANGUAGE_FOLDER);
    QVERIFY(QDir(m_folder->path()).mkdir("Language"));
    // Copies, so that tests can cut short or blow up a language file without touching the shipped
    // one.
    for (const QString &name : shipped.entryList({"*.dat"}, QDir::Files))
        QVERIFY(QFile::copy(shipped.filePath(name), m_folder->filePath("Language/" + name)));
    m_platform = chooseBackend()->createPlatform();
    m_form = std::make_unique<TMainForm>(*m_platform, m_folder->path());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Ends the splash by hand instead of waiting for its timer.
    m_form->Timer1Timer();
}

void OptionFormTest::cleanup()
{
    m_form.reset();
    m_platform.reset();
    m_folder.reset();
    m_home.reset();
}

// Keeps m_config and the environment variable in step, since the expected paths are built from the
// one and the program is pointed at the other.
void OptionFormTest::useConfigHome(const QString &folder)
{
    m_config = folder;
    qputenv("XDG_CONFIG_HOME", folder.toUtf8());
}

void OptionFormTest::runOptionsCommand(const std::function<void(TOptionForm &)> &drive)
{
    runOptionsCommandBy([this] { m_form->acOptionExecute(nullptr); }, drive);
}

void OptionFormTest::chooseOptionsInTrayMenu(const std::function<void(TOptionForm &)> &drive)
{
    runOptionsCommandBy([] { QVERIFY(openTrayMenuAndChooseOptions()); }, drive);
}

// Shared by both ways of opening the dialog. A timer watches for it, because `command` may not
// return until the dialog closes, or, from the tray menu, may return before it opens. Afterwards
// no dialog object may be left, so each opening starts with a new one.
void OptionFormTest::runOptionsCommandBy(const std::function<void()> &command,
                                         const std::function<void(TOptionForm &)> &drive)
{
    bool driven = false;
    // The user acts once the dialog shows, whatever boxes came before it.
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!OptionForm || !OptionForm->isVisible())
            return;
        // Stopped first: the waits inside `drive` run the event loop, and a further tick would
        // start the user's part a second time.
        watch.stop();
        // A failed check returns from this lambda at once. The destructor still runs then and
        // cancels the dialog, so the command can come to its end.
        struct CancelLeftOpen {
            ~CancelLeftOpen()
            {
                if (OptionForm && OptionForm->isVisible())
                    OptionForm->reject();
            }
        } cancel;
        QVERIFY(QTest::qWaitForWindowExposed(OptionForm));
        // xdotool types into the active window, so nothing is sent before the dialog is that
        // window.
        QTRY_VERIFY(OptionForm->isActiveWindow());
        drive(*OptionForm);
        driven = true;
    });
    watch.start();
    command();
    // The second half ends the wait early when the dialog came but one of the two checks before
    // `drive` failed; the last check below then reports it.
    QTRY_VERIFY(driven || !watch.isActive());
    QVERIFY(!OptionForm);
    QVERIFY(m_form->findChildren<TOptionForm *>().isEmpty());
    QVERIFY(driven);
}

// Builds a second storage from the default values and restores it from the file, so nothing held
// in the running form can make up for a value that was not saved.
QVariant OptionFormTest::fromFile(const QString &name) const
{
    XmlFileStorage file(m_folder->path(), chooseBackend()->createFileAccess());
    FormStorage fresh(defaultStoredValues(), file);
    fresh.restoreSettings();
    return fresh.readValue(name);
}

void OptionFormTest::designLayoutAndTabOrder()
{
    store().setValue("Language", "Korea");
    runOptionsCommand([&](TOptionForm &form) {
        QCOMPARE(form.windowTitle(), QString("환경 설정"));
        // The client area, fixed and centred on the 1024 x 768 screen.
        QCOMPARE(form.size(), QSize(336, 419));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        const QRect onScreen = XSession::geometry(form.winId());
        // On this screen the division gives (344, 174); 349 / 2 is rounded down.
        QCOMPARE(onScreen, QRect((1024 - 336) / 2, (768 - 419) / 2, 336, 419));

        // Geometry is relative to the parent widget: cbCapsIcon at y 24 is measured from the top
        // of gbTray, not from that of the dialog.
        const std::pair<const char *, QRect> places[] = {
            {"gbLED", {8, 8, 321, 241}},           {"lblFont", {16, 32, 41, 13}},
            {"cbFontName", {96, 25, 160, 20}},     {"seFontSize", {256, 24, 49, 22}},
            {"cbCapsLed", {16, 56, 105, 17}},      {"cbCapsOnColor", {120, 51, 89, 20}},
            {"cbNumLed", {16, 82, 105, 17}},       {"cbNumOnColor", {120, 77, 89, 20}},
            {"cbScrollLed", {16, 109, 105, 17}},   {"cbScrollOnColor", {120, 104, 89, 20}},
            {"lblLedPosition", {16, 136, 129, 13}}, {"FlatButton1", {121, 152, 25, 25}},
            {"FlatButton5", {148, 179, 25, 25}},   {"FlatButton9", {175, 206, 25, 25}},
            {"gbTray", {8, 256, 321, 97}},         {"cbCapsIcon", {16, 24, 150, 17}},
            {"cbNumIcon", {16, 48, 150, 17}},      {"cbScrollIcon", {16, 72, 150, 17}},
            {"cbAutoStart", {10, 361, 273, 17}},   {"btnOK", {90, 386, 75, 25}},
            {"btnCancel", {170, 386, 75, 25}},
        };
        for (const auto &[name, geometry] : places) {
            QWidget *widget = part<QWidget>(form, name);
            QVERIFY(widget);
            QCOMPARE(widget->geometry(), geometry);
        }
        for (int place = 1; place <= 9; ++place) {
            auto *button = part<FlatButton>(form, qPrintable(QString("FlatButton%1").arg(place)));
            QCOMPARE(button->tag(), place);
            // Place 3 is pressed because the built-in AlignType is 3.
            QCOMPARE(button->isChecked(), place == 3);
        }
        QVERIFY(part<QCheckBox>(form, "cbAutoStart")->font().bold());
        QVERIFY(!part<QCheckBox>(form, "cbCapsLed")->font().bold());
        QVERIFY(part<QPushButton>(form, "btnOK")->isDefault());
        // The blank at the end is part of the text.
        QCOMPARE(part<QCheckBox>(form, "cbCapsIcon")->text(), QString("Caps Lock "));

        // Tab walks the controls in their order, from the font list on.
        QCOMPARE(QApplication::focusWidget(), part<QWidget>(form, "cbFontName"));
        // The first control stands again at the end, which shows that Tab comes round after the
        // Cancel button.
        const QStringList expected = {
            "seFontSize",   "cbCapsLed",   "cbCapsOnColor", "cbNumLed",    "cbNumOnColor",
            "cbScrollLed",  "cbScrollOnColor", "FlatButton1", "FlatButton2", "FlatButton3",
            "FlatButton4",  "FlatButton5", "FlatButton6",  "FlatButton7", "FlatButton8",
            "FlatButton9",  "cbCapsIcon",  "cbNumIcon",    "cbScrollIcon", "cbAutoStart",
            "btnOK",        "btnCancel",   "cbFontName"};
        QStringList walked;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QWidget *before = QApplication::focusWidget();
            key("Tab");
            // The key arrives through the X server some time after xdotool sent it, so the focus
            // change is waited for.
            QTRY_VERIFY(QApplication::focusWidget() != before);
            QWidget *focus = QApplication::focusWidget();
            // The focus may sit on an inner part of a control, so the parents are climbed until
            // one has a listed name.
            while (focus && !expected.contains(focus->objectName()))
                focus = focus->parentWidget();
            walked << (focus ? focus->objectName() : QString("?"));
        }
        QCOMPARE(walked, expected);
        key("Escape");
        QTRY_VERIFY(!form.isVisible());
    });
}

// The first four columns are put in the store. "pressed" to "colourEntry" are what the dialog then
// shows, and the last two are what an untouched OK stores. The shown font is also the one stored,
// and the colour is stored as it was.
void OptionFormTest::loadAndStore_data()
{
    QTest::addColumn<int>("alignType");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QString>("shownFont");
    QTest::addColumn<QString>("shownSize");
    QTest::addColumn<int>("colourEntry");
    QTest::addColumn<int>("storedAlign");
    QTest::addColumn<int>("storedSize");

    // The built-in values: a design font drawn through a substitute, which
    // an untouched OK keeps, size 3, Lime.
    QTest::addRow("first run") << 3 << "MS Sans Serif" << 3 << 65280 << 3 << "MS Sans Serif" << "8"
                               << 10 << 3 << 8;
    // 0 is no place from 1 to 9, so the dialog presses 3, and OK stores 3.
    QTest::addRow("position 0") << 0 << "DejaVu Sans" << 12 << 0 << 3 << "DejaVu Sans" << "12"
                                << 0 << 3 << 12;
    // The font is stored in the spelling of the list, not in the one it was loaded with.
    QTest::addRow("position 5, name in other case")
        << 5 << "dejavu sans" << 35 << 8388608 << 5 << "DejaVu Sans" << "35" << 4 << 5 << 35;
    // Everything here is out of range: the place becomes 3, the size 35 and the font empty. The
    // colour matches no entry, so the list shows none (-1), yet 1234567 is stored unchanged.
    QTest::addRow("position 10, size 40, colour outside the sixteen")
        << 10 << "No Such Font" << 40 << 1234567 << 3 << "" << "35" << -1 << 3 << 35;
    QTest::addRow("position 9, white") << 9 << "DejaVu Sans Mono" << 8 << 16777215 << 9
                                       << "DejaVu Sans Mono" << "8" << 15 << 9 << 8;
}

void OptionFormTest::loadAndStore()
{
    QFETCH(int, alignType);
    QFETCH(QString, fontName);
    QFETCH(int, fontSize);
    QFETCH(int, colour);
    QFETCH(int, pressed);
    QFETCH(QString, shownFont);
    QFETCH(QString, shownSize);
    QFETCH(int, colourEntry);
    QFETCH(int, storedAlign);
    QFETCH(int, storedSize);
    store().setValue("AlignType", alignType);
    store().setValue("FontName", fontName);
    store().setValue("FontSize", fontSize);
    store().setValue("NumOnColor", colour);

    runOptionsCommand([&](TOptionForm &form) {
        const QString button = QString("FlatButton%1").arg(pressed);
        // Goes over all the buttons, so a second pressed one would fail as well.
        for (FlatButton *each : form.findChildren<FlatButton *>())
            QCOMPARE(each->isChecked(), each->objectName() == button);
        QCOMPARE(part<FontList>(form, "cbFontName")->currentText(), shownFont);
        QCOMPARE(part<NumberField>(form, "seFontSize")->text(), shownSize);
        QCOMPARE(part<ColorList>(form, "cbNumOnColor")->currentIndex(), colourEntry);
        QCOMPARE(part<ColorList>(form, "cbCapsOnColor")->currentText(), QString("Lime"));
        // Enter presses the default button.
        key("Return");
        QTRY_VERIFY(!form.isVisible());
    });

    for (const auto &[name, value] :
         {std::pair<QString, QVariant>{"AlignType", storedAlign}, {"FontName", shownFont},
          {"FontSize", storedSize}, {"NumOnColor", colour}, {"CapsOnColor", 65280}}) {
        // Checked twice: in the running program and in what the file would give the next start.
        QCOMPARE(store().readValue(name), value);
        QCOMPARE(fromFile(name), value);
    }
    // Applied at once: the labels take the stored size.
    QCOMPARE(m_form->findChild<ShadowLabel *>("RxLabel1")->font().pointSize(), storedSize);
}

void OptionFormTest::checkBoxesLoadAndStore()
{
    // One LED box stays on and one icon box goes off, so a box wired to the wrong value shows up.
    store().setValue("isCapsLed", false);
    store().setValue("isScrollLed", false);
    store().setValue("isNumIcon", false);
    store().setValue("AutoStart", true);
    runOptionsCommand([&](TOptionForm &form) {
        const std::pair<const char *, bool> boxes[] = {
            {"cbCapsLed", false}, {"cbNumLed", true},   {"cbScrollLed", false},
            {"cbCapsIcon", true}, {"cbNumIcon", false}, {"cbScrollIcon", true},
            {"cbAutoStart", true}};
        for (const auto &[name, checked] : boxes)
            QCOMPARE(part<QCheckBox>(form, name)->isChecked(), checked);
        clickOn(part<QCheckBox>(form, "cbScrollIcon"));
        QTRY_VERIFY(!part<QCheckBox>(form, "cbScrollIcon")->isChecked());
        clickOn(part<QPushButton>(form, "btnOK"));
        QTRY_VERIFY(!form.isVisible());
    });
    const std::pair<const char *, bool> stored[] = {
        {"isCapsLed", false}, {"isNumLed", true},     {"isScrollLed", false},
        {"isCapsIcon", true}, {"isNumIcon", false},   {"isScrollIcon", false},
        {"AutoStart", true}};
    for (const auto &[name, value] : stored)
        QCOMPARE(fromFile(name), QVariant(value));
    // The strip and the tray follow at once.
    QVERIFY(!m_form->findChild<ShadowLabel *>("RxLabel1")->isVisible());
    QVERIFY(m_form->findChild<ShadowLabel *>("RxLabel2")->isVisible());
    // Num Lock's icon was off in the store and Scroll Lock's was just unticked, which leaves one
    // of the three.
    QVERIFY(XSession::waitForTrayIcons(1));
    QVERIFY(m_form->findChild<TrayIcon *>("JvTrayIcon1")->isActive());
}

void OptionFormTest::userChangesReachStripAndFile()
{
    runOptionsCommand([&](TOptionForm &form) {
        // Bottom left; pressing the pressed button again keeps it pressed.
        auto *bottomLeft = part<FlatButton>(form, "FlatButton7");
        for (int i = 0; i < 2; ++i) {
            clickOn(bottomLeft);
            QTRY_VERIFY(bottomLeft->isChecked());
        }
        // Makes sure that the loop below really covers all nine.
        QCOMPARE(form.findChildren<FlatButton *>().size(), 9);
        for (FlatButton *each : form.findChildren<FlatButton *>())
            QCOMPARE(each->isChecked(), each == bottomLeft);

        // Typed sizes are brought into 8 to 35 when the field is left.
        auto *size = part<NumberField>(form, "seFontSize");
        clickOn(size);
        QTRY_VERIFY(size->hasFocus());
        // Selects the old size, so that typing replaces it instead of adding to it.
        key("ctrl+a");
        XSession::xdotool({"type", "50"});
        QTRY_COMPARE(size->text(), QString("50"));
        // Leaving the field turns 50 into 35 and lands on cbCapsLed; the second Tab goes on to
        // cbCapsOnColor, the next in the tab order.
        key("Tab");
        QTRY_COMPARE(size->text(), QString("35"));
        key("Tab");

        // A colour chosen from the list with the keyboard: Red is above Lime.
        auto *colour = part<ColorList>(form, "cbCapsOnColor");
        QTRY_VERIFY(colour->hasFocus());
        key("Up");
        QTRY_COMPARE(colour->currentText(), QString("Red"));

        clickOn(part<QCheckBox>(form, "cbNumLed"));
        clickOn(part<QPushButton>(form, "btnOK"));
        QTRY_VERIFY(!form.isVisible());
    });
    QCOMPARE(fromFile("AlignType"), QVariant(7));
    QCOMPARE(fromFile("FontSize"), QVariant(35));
    QCOMPARE(fromFile("CapsOnColor"), QVariant(255));
    QCOMPARE(fromFile("isNumLed"), QVariant(false));
    // The strip now stands at the bottom left of what the tray's panel leaves free.
    const QRect free = m_platform->screen->primaryWorkArea();
    // QRect::bottom() is the last row inside the area, hence the + 1. The strip stands 40 from the
    // left with 10 free below it.
    QTRY_COMPARE(XSession::geometry(m_form->winId()).topLeft(),
                 QPoint(free.left() + 40, free.bottom() + 1 - m_form->height() - 10));
    QVERIFY(!m_form->findChild<ShadowLabel *>("RxLabel2")->isVisible());
}

void OptionFormTest::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("Cancel button") << "cancel";
    QTest::addRow("Esc") << "Escape";
    QTest::addRow("close box") << "alt+F4";
}

void OptionFormTest::cancelChangesNothing()
{
    QFETCH(QString, how);
    // Settings as a user left them, autostart on.
    store().setValue("AlignType", 2);
    store().setValue("AutoStart", true);
    store().saveSettings();
    // Autostart is kept in three places: the settings file, the maker's settings and the session's
    // entry. All three are filled, so that Cancel has something to leave alone.
    m_platform->autostart->writeAutoStartValue(true);
    m_platform->autostart->setStartsWithSession(true, m_platform->backend->programFilePath(),
                                                m_form->windowIcon());
    const QByteArray file = contents(settingsFile());
    const QByteArray entry = contents(XdgAutostart::entryPath());
    const QByteArray maker = contents(makerSettings());
    // contents() gives an empty result for a file that cannot be opened, so without this check the
    // comparisons below could pass on files that do not exist.
    QVERIFY(!file.isEmpty() && !entry.isEmpty() && !maker.isEmpty());
    const QRect strip = XSession::geometry(m_form->winId());

    runOptionsCommand([&](TOptionForm &form) {
        clickOn(part<FlatButton>(form, "FlatButton9"));
        for (const char *name : {"cbCapsLed", "cbNumLed", "cbScrollLed", "cbCapsIcon", "cbNumIcon",
                                 "cbAutoStart"})
            clickOn(part<QCheckBox>(form, name));
        // The last of the clicks has taken effect by then, so Cancel meets a dialog that really
        // was changed.
        QTRY_VERIFY(!part<QCheckBox>(form, "cbAutoStart")->isChecked());
        clickOn(part<NumberField>(form, "seFontSize"));
        XSession::xdotool({"type", "2"});
        if (how == "cancel")
            clickOn(part<QPushButton>(form, "btnCancel"));
        else
            key(how);
        QTRY_VERIFY(!form.isVisible());
    });
    // Compared byte for byte: even writing the same values in another form would fail.
    QCOMPARE(contents(settingsFile()), file);
    QCOMPARE(contents(XdgAutostart::entryPath()), entry);
    QCOMPARE(contents(makerSettings()), maker);
    QCOMPARE(store().readValue("AlignType"), QVariant(2));
    QCOMPARE(store().readValue("isCapsLed"), QVariant(true));
    QCOMPARE(XSession::geometry(m_form->winId()), strip);
}

// Each opening shows the same OK and Cancel pictures, not new copies that
// would each add their pixmaps to the toolkit's cache; the about box's OK too.
void OptionFormTest::buttonPicturesAreFetchedOnce()
{
    // Icons that share one picture have the same cache key, while an icon built anew gets its own.
    const auto picture = [](const QWidget &dialog, const char *button) {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(button))->icon().cacheKey();
    };
    // All three dialogs exist at once, so a key cannot match just because a destroyed picture's
    // number was used again.
    const TOptionForm first(m_form.get());
    const TOptionForm second(m_form.get());
    const TAboutForm about(*m_form);
    QCOMPARE(picture(second, "btnOK"), picture(first, "btnOK"));
    QCOMPARE(picture(second, "btnCancel"), picture(first, "btnCancel"));
    QCOMPARE(picture(about, "btnOK"), picture(first, "btnOK"));
    QVERIFY(picture(first, "btnOK") != picture(first, "btnCancel"));
    // Empty icons share one key as well, so the equalities above would hold for buttons without
    // pictures.
    QVERIFY(!first.findChild<QPushButton *>("btnOK")->icon().isNull());
}

// Run with KELVO_PLATFORM_THEME set (none, gnome, kde, gtk3) and the
// environment that makes the toolkit pick that theme: checks that it did.
void OptionFormTest::platformThemeIsTheOneAsked()
{
    const QByteArray asked = qgetenv("KELVO_PLATFORM_THEME");
    if (asked.isEmpty())
        QSKIP("no platform theme asked for");
    QFile maps("/proc/self/maps");
    QVERIFY(maps.open(QIODevice::ReadOnly));
    // The process's memory map lists the libraries it has loaded. GNOME and GTK 3 lay out their
    // buttons alike, so this is what tells the two apart.
    const bool gtk3 = maps.readAll().contains("libqgtk3");
    // Each theme lays out dialog buttons its own way.
    const auto layout = QDialogButtonBox::ButtonLayout(
        QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout));
    const std::map<QByteArray, std::pair<QDialogButtonBox::ButtonLayout, bool>> expected = {
        {"none", {QDialogButtonBox::WinLayout, false}},
        {"gnome", {QDialogButtonBox::GnomeLayout, false}},
        {"kde", {QDialogButtonBox::KdeLayout, false}},
        {"gtk3", {QDialogButtonBox::GnomeLayout, true}},
    };
    // An unknown name fails here and is shown, before at() would throw.
    QVERIFY2(expected.count(asked), asked.constData());
    QCOMPARE(layout, expected.at(asked).first);
    QCOMPARE(gtk3, expected.at(asked).second);
}

void OptionFormTest::enterAndEscapeFromEachControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("ok");
    // Gives two rows per control, one for OK and one for Cancel. With the two extra rows below
    // there are 18.
    for (const char *control : {"cbFontName", "seFontSize", "cbCapsLed", "cbCapsOnColor",
                                "FlatButton5", "cbCapsIcon", "cbAutoStart", "btnOK"}) {
        QTest::addRow("Enter in %s", control) << control << "Return" << true;
        QTest::addRow("Esc in %s", control) << control << "Escape" << false;
    }
    QTest::addRow("keypad Enter in cbCapsLed") << "cbCapsLed" << "KP_Enter" << true;
    // A focused button takes Enter itself.
    QTest::addRow("Enter in btnCancel") << "btnCancel" << "Return" << false;
}

// Enter presses OK and Esc cancels wherever the focus is: nothing else
// changes on the way, neither the focused control nor the file.
void OptionFormTest::enterAndEscapeFromEachControl()
{
    QFETCH(QString, control);
    QFETCH(QString, keys);
    QFETCH(bool, ok);
    store().setValue("FontName", "DejaVu Sans");
    store().setValue("FontSize", 12);
    // No file yet, so its existence afterwards tells whether OK or Cancel was carried out.
    QVERIFY(!QFile::exists(settingsFile()));
    runOptionsCommand([&](TOptionForm &form) {
        QWidget *focus = part<QWidget>(form, qPrintable(control));
        focus->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        key(keys);
        QTRY_VERIFY(!form.isVisible());
    });
    QCOMPARE(QFile::exists(settingsFile()), ok);
    // These are the values set above and the defaults: Enter on a check box must not toggle it,
    // nor Enter on FlatButton5 press that place.
    for (const auto &[name, value] :
         {std::pair<QString, QVariant>{"AlignType", 3}, {"FontName", "DejaVu Sans"},
          {"FontSize", 12}, {"isCapsLed", true}, {"isCapsIcon", true}, {"AutoStart", false},
          {"CapsOnColor", 65280}}) {
        QCOMPARE(store().readValue(name), value);
        if (ok)
            QCOMPARE(fromFile(name), value);
    }
}

// The two languages differ in more than the text: after the English warning Caps Lock's box is
// ticked for the user, after the Korean one all three stay empty.
void OptionFormTest::noTrayIconWarns_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("capsCheckedForYou");
    QTest::addRow("Korea") << "Korea" << "경고"
                           << "트레이 아이콘은 적어도 하나 이상 선택 되어야 합니다!\n"
                              "'트레이 아이콘 표시' 항목에서 표시될 아이콘을 하나 이상\n"
                              "선택해 주세요"
                           << false;
    QTest::addRow("English") << "English" << "Warning"
                             << "At least one icon in the tray must be selected." << true;
}

void OptionFormTest::noTrayIconWarns()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, capsCheckedForYou);
    store().setValue("Language", language);
    store().setValue("AlignType", 1);
    BoxAnswerer answerer;
    runOptionsCommand([&](TOptionForm &form) {
        const char *icons[] = {"cbCapsIcon", "cbNumIcon", "cbScrollIcon"};
        for (const char *name : icons)
            clickOn(part<QCheckBox>(form, name));
        QTRY_VERIFY(!part<QCheckBox>(form, "cbScrollIcon")->isChecked());
        // A change unrelated to the icons, to show that the refused OK stores nothing at all; the
        // value must still be 1.
        clickOn(part<FlatButton>(form, "FlatButton4"));
        clickOn(part<QPushButton>(form, "btnOK"));
        QTRY_COMPARE(int(answerer.seen.size()), 1);
        // The box has gone once there is no modal window or the dialog itself is the modal one
        // again.
        QTRY_VERIFY(!QApplication::activeModalWidget()
                    || QApplication::activeModalWidget() == &form);
        // The dialog stays open and nothing was stored.
        QVERIFY(form.isVisible());
        QCOMPARE(store().readValue("AlignType"), QVariant(1));
        QVERIFY(!QFile::exists(settingsFile()));
        QCOMPARE(part<QCheckBox>(form, "cbCapsIcon")->isChecked(), capsCheckedForYou);
        QVERIFY(!part<QCheckBox>(form, "cbNumIcon")->isChecked());
        // In Korean the user has to choose one; Num Lock is taken, so the stored icons are the
        // reverse of the English case.
        if (!capsCheckedForYou)
            clickOn(part<QCheckBox>(form, "cbNumIcon"));
        QTRY_VERIFY(form.isActiveWindow());
        clickOn(part<QPushButton>(form, "btnOK"));
        QTRY_VERIFY(!form.isVisible());
    });
    const SeenBox &box = answerer.seen.at(0);
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, 1);
    // The second OK brought no further warning.
    QCOMPARE(int(answerer.seen.size()), 1);
    QCOMPARE(fromFile("isCapsIcon"), QVariant(capsCheckedForYou));
    QCOMPARE(fromFile("isNumIcon"), QVariant(!capsCheckedForYou));
    QCOMPARE(fromFile("AlignType"), QVariant(4));
}

void OptionFormTest::autostartOnAndOff()
{
    // Each call expects the opposite state at the start, so the second call also shows that the
    // dialog loads what the first one stored.
    const auto setAutostart = [&](bool on) {
        runOptionsCommand([&](TOptionForm &form) {
            auto *box = part<QCheckBox>(form, "cbAutoStart");
            QCOMPARE(box->isChecked(), !on);
            clickOn(box);
            QTRY_COMPARE(box->isChecked(), on);
            clickOn(part<QPushButton>(form, "btnOK"));
            QTRY_VERIFY(!form.isVisible());
        });
    };
    setAutostart(true);
    QCOMPARE(fromFile("AutoStart"), QVariant(true));
    QCOMPARE(QSettings(makerSettings(), QSettings::IniFormat).value("AutoStart").toInt(), 1);
    const QByteArray entry = contents(m_config + "/autostart/VuderARI.desktop");
    // The line breaks on both sides make this the complete Exec line, with the path in quotes.
    QVERIFY2(entry.contains("\nExec=\"" + m_platform->backend->programFilePath().toUtf8() + "\"\n"),
             entry.constData());

    setAutostart(false);
    QCOMPARE(fromFile("AutoStart"), QVariant(false));
    QCOMPARE(QSettings(makerSettings(), QSettings::IniFormat).value("AutoStart").toInt(), 0);
    // Switching off removes the entry file rather than marking it as disabled.
    QVERIFY(!QFile::exists(m_config + "/autostart/VuderARI.desktop"));
}

void OptionFormTest::autoStartValueFailureIsReported()
{
    // The maker's settings cannot be written (a folder stands in the file's
    // place); the autostart folder could be.
    QVERIFY(QDir().mkpath(makerSettings()));

    BoxAnswerer answerer;
    runOptionsCommand([&](TOptionForm &form) {
        clickOn(part<QCheckBox>(form, "cbAutoStart"));
        // A second change, which must be stored and applied in spite of the failure.
        clickOn(part<FlatButton>(form, "FlatButton1"));
        QTRY_VERIFY(part<FlatButton>(form, "FlatButton1")->isChecked());
        clickOn(part<QPushButton>(form, "btnOK"));
        QTRY_COMPARE(int(answerer.seen.size()), 1);
        // The dialog still closes with OK.
        QTRY_VERIFY(!form.isVisible());
    });
    const SeenBox &box = answerer.seen.at(0);
    // No full stop after a closing quote, which sorts before it.
    QCOMPARE(box.text, QString("Failed to set data for 'AutoStart'"));
    QCOMPARE(box.title, QString("Kelvo LED"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    // Stored and saved before the failure; the autostart entry step skipped.
    QCOMPARE(fromFile("AutoStart"), QVariant(true));
    QCOMPARE(fromFile("AlignType"), QVariant(1));
    QVERIFY(!QFile::exists(XdgAutostart::entryPath()));
    const QRect free = m_platform->screen->primaryWorkArea();
    // Place 1 is the top left, 40 from the left and 10 from the top of the free area: the strip
    // moves although the autostart step failed.
    QTRY_COMPARE(XSession::geometry(m_form->winId()).topLeft(), free.topLeft() + QPoint(40, 10));
}

// "on" is what the user asks for; the stored result must be its opposite. "fileInPlace" puts a
// plain file where the autostart folder should be, which gives a different system error from a
// folder that cannot be written.
void OptionFormTest::autostartEntryFailureIsReported_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("fileInPlace");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("message");
    QTest::addRow("on, read-only folder, English")
        << "English" << false << true
        << "Kelvo LED could not be set to start with the session: Permission denied.";
    QTest::addRow("on, a file in the folder's place, Korean")
        << "Korea" << true << true
        << "Kelvo LED를 세션 시작 시 자동실행하도록 설정하지 못했습니다: Not a directory.";
    // Removing a file needs write permission on its folder, so a read-only folder blocks switching
    // off too.
    QTest::addRow("off, read-only folder with the entry, English")
        << "English" << false << false
        << "Kelvo LED could not be kept from starting with the session: Permission denied.";
}

// The user is told, and what is true is stored: the sessions start the
// program as they did before OK.
void OptionFormTest::autostartEntryFailureIsReported()
{
    QFETCH(QString, language);
    QFETCH(bool, fileInPlace);
    QFETCH(bool, on);
    QFETCH(QString, message);
    store().setValue("Language", language);
    // To be switched off, autostart has to be on first. The entry is made now, while the folder
    // can still be written.
    if (!on) {
        store().setValue("AutoStart", true);
        m_platform->autostart->setStartsWithSession(true, m_platform->backend->programFilePath(),
                                                m_form->windowIcon());
    }
    const QString folder = m_config + "/autostart";
    if (fileInPlace) {
        QVERIFY(QDir().mkpath(m_config));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(folder));
        // Without the write bit the folder can still be entered and listed, but nothing in it can
        // be added or removed.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const PermissionsHold asAUser;

    BoxAnswerer answerer;
    // Just the two "on" rows take a picture, and they differ in language, so neither overwrites
    // the other.
    if (on)
        answerer.screenshot =
            QString("screenshot-autostart-failure-%1.png").arg(language.toLower());
    runOptionsCommand([&](TOptionForm &form) {
        auto *box = part<QCheckBox>(form, "cbAutoStart");
        QCOMPARE(box->isChecked(), !on);
        clickOn(box);
        QTRY_COMPARE(box->isChecked(), on);
        clickOn(part<FlatButton>(form, "FlatButton7"));
        QTRY_VERIFY(part<FlatButton>(form, "FlatButton7")->isChecked());
        clickOn(part<QPushButton>(form, "btnOK"));
        QTRY_COMPARE(int(answerer.seen.size()), 1);
        QTRY_VERIFY(!form.isVisible());
    });
    // Given back before the checks, so that the temporary home can be deleted even if one of them
    // fails.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const SeenBox &box = answerer.seen.at(0);
    QCOMPARE(box.text, message);
    QCOMPARE(box.title, QString("Kelvo LED"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(fromFile("AutoStart"), QVariant(!on));
    QCOMPARE(store().readBoolean("AutoStart"), !on);
    // In the "off" row the setup wrote no such value, so the 1 expected there was put in by the
    // program itself.
    QCOMPARE(QSettings(makerSettings(), QSettings::IniFormat).value("AutoStart").toInt(),
             on ? 0 : 1);
    QCOMPARE(QFile::exists(XdgAutostart::entryPath()), !on);
    // The rest as chosen.
    QCOMPARE(fromFile("AlignType"), QVariant(7));
    // The next opening shows the truth.
    runOptionsCommand([&](TOptionForm &form) {
        QCOMPARE(part<QCheckBox>(form, "cbAutoStart")->isChecked(), !on);
        key("Escape");
        QTRY_VERIFY(!form.isVisible());
    });
}

void OptionFormTest::secondCommandActivatesTheOpenDialog()
{
    runOptionsCommand([&](TOptionForm &form) {
        // Given from inside the open dialog's own turn. It must come back without a second dialog,
        // leaving OptionForm pointing at the same one.
        m_form->acOptionExecute(nullptr);
        QCOMPARE(OptionForm, &form);
        QCOMPARE(m_form->findChildren<TOptionForm *>().size(), 1);
        QVERIFY(form.isVisible());
        key("Escape");
        QTRY_VERIFY(!form.isVisible());
    });
    // A new dialog for the next opening.
    runOptionsCommand([&](TOptionForm &form) {
        // Still one dialog and not two, so the first was destroyed and not merely hidden.
        QCOMPARE(m_form->findChildren<TOptionForm *>().size(), 1);
        key("Escape");
        QTRY_VERIFY(!form.isVisible());
    });
}

void OptionFormTest::trayMenuOpensItAndTrayStaysLive()
{
    // The icons are clicked by index, so all three must be in the tray before index 2 means Caps
    // Lock.
    QVERIFY(XSession::waitForTrayIcons(3));
    chooseOptionsInTrayMenu([&](TOptionForm &form) {
        // A left click on the Caps Lock icon still toggles the key.
        clickTrayIcon(2, 1);
        // Read from the X server's own lock state, not from what the program believes.
        QTRY_VERIFY(XSession::leds().caps);
        // Options chosen again brings this dialog back; no second one.
        QVERIFY(openTrayMenuAndChooseOptions());
        QTRY_VERIFY(form.isActiveWindow());
        QCOMPARE(m_form->findChildren<TOptionForm *>().size(), 1);
        QCOMPARE(OptionForm, &form);
        // The menu lets the pointer go a moment after it closes.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        clickOn(part<FlatButton>(form, "FlatButton8"));
        QTRY_VERIFY(part<FlatButton>(form, "FlatButton8")->isChecked());
        clickOn(part<QPushButton>(form, "btnOK"));
        QTRY_VERIFY(!form.isVisible());
    });
    QCOMPARE(fromFile("AlignType"), QVariant(8));
}

void OptionFormTest::languageFileReachesEveryControl_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addRow("Korea") << "Korea" << "환경 설정";
    QTest::addRow("English") << "English" << "Options";
}

void OptionFormTest::languageFileReachesEveryControl()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    store().setValue("Language", language);
    // The expected texts come from the same file the dialog reads, so rewording a shipped text
    // does not break this test.
    const IniFile file = IniFile::read(m_folder->filePath("Language/" + language + ".dat"),
                                       m_platform->backend->createCp949Decoder());
    const QStringList windowKeys = {"Caption", "FontName", "FontSize"};
    const QStringList keys = file.keyNames(u"OptionForm");
    // Every control with a text of its own is named.
    const QStringList named = {"gbLED",        "lblFont",   "cbCapsLed",  "cbNumLed",
                               "cbScrollLed",  "lblLedPosition", "gbTray", "cbCapsIcon",
                               "cbNumIcon",    "cbScrollIcon", "cbAutoStart", "btnOK",
                               "btnCancel"};
    // The first three keys belong to the window itself. The rest must be these controls in this
    // order, so a control added to the files has to be added here as well.
    QCOMPARE(QStringList(keys.begin() + windowKeys.size(), keys.end()), named);

    runOptionsCommand([&](TOptionForm &form) {
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(form.font().family(), file.value(u"OptionForm", u"FontName"));
        QCOMPARE(form.font().pointSize(), 8);
        for (const QString &name : named) {
            QWidget *widget = form.findChild<QWidget *>(name);
            QVERIFY2(widget, qPrintable(name));
            QString text;
            // The text is reached differently for each kind of widget. QAbstractButton covers both
            // the check boxes and the push buttons; a kind not handled leaves the text empty and
            // fails the comparison.
            if (auto *label = qobject_cast<QLabel *>(widget))
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                text = button->text();
            else if (auto *group = qobject_cast<QGroupBox *>(widget))
                text = group->title();
            QCOMPARE(text, file.value(u"OptionForm", name));
        }
        // The autostart box keeps its own bold font.
        QVERIFY(form.findChild<QCheckBox *>("cbAutoStart")->font().bold());
        const QRect onScreen = XSession::geometry(form.winId());
        form.screen()
            ->grabWindow(0, onScreen.x() - 10, onScreen.y() - 40, 356, 469)
            .save(QString("screenshot-options-%1.png").arg(language.toLower()));
        key("Escape");
        QTRY_VERIFY(!form.isVisible());
    });
}

void OptionFormTest::brokenLanguageFileStillOpens()
{
    QFile english(m_folder->filePath("Language/English.dat"));
    QVERIFY(english.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The entries take effect in order up to the bad size: the caption before it is used, and
    // btnOK after it keeps its design text.
    english.write("[OptionForm]\nCaption=Half translated\nFontSize=big\nbtnOK=Fine\n");
    english.close();
    store().setValue("Language", "English");
    BoxAnswerer answerer;
    runOptionsCommand([&](TOptionForm &form) {
        // Translated as far as it got: the caption, not the components.
        QCOMPARE(form.windowTitle(), QString("Half translated"));
        QCOMPARE(form.findChild<QPushButton *>("btnOK")->text(), QString("확인"));
        key("Escape");
        QTRY_VERIFY(!form.isVisible());
    });
    // The error is reported once, and the dialog opens all the same.
    QCOMPARE(int(answerer.seen.size()), 1);
    QCOMPARE(answerer.seen.at(0).text, QString("'big' is not a valid integer value."));
}

void OptionFormTest::tooLargeLanguageFileReportedOnce()
{
    const QString path = m_folder->filePath("Language/English.dat");
    // Sets just the length. File systems with sparse files use almost no space for it, and
    // 700,000,000 still fits an int.
    QVERIFY(QFile::resize(path, 700 * 1000 * 1000));
    store().setValue("Language", "English");
    BoxAnswerer answerer;
    // Opened twice against the same file, with one report expected for both openings together.
    for (int opening = 0; opening < 2; ++opening) {
        runOptionsCommand([&](TOptionForm &form) {
            // As without a file: the design texts.
            QCOMPARE(form.windowTitle(), QString("환경 설정"));
            key("Escape");
            QTRY_VERIFY(!form.isVisible());
        });
    }
    QCOMPARE(int(answerer.seen.size()), 1);
    QCOMPARE(answerer.seen.at(0).text,
             QString("The language file %1 is larger than 1 MiB. It is not read, and the windows "
                     "keep the texts they show.")
                 .arg(path));
    QCOMPARE(answerer.seen.at(0).icon, QMessageBox::Critical);
}

QTEST_MAIN(OptionFormTest)
#include "tst_optionform.moc"
