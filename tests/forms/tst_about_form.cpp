// The about box on a real X server with openbox: opened as the about command
// opens it, its memo by language, its links clicked and hovered with real
// mouse events, the colours read from the screen, the addresses a stand-in
// browser is given. Writes screenshot-about-<language>.png beside the test.
#include "BrowserStandIn.h"
#include "MessageBoxCloser.h"
#include "XSession.h"

#include "controls/DesignFonts.h"
#include "controls/SURLImage.h"
#include "controls/SURLLabel.h"
#include "forms/MakerSite.h"
#include "forms/frmAbout.h"
#include "forms/frmMain.h"
#include "lang/IniFile.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

namespace {

const QColor navy(0, 0, 128);
const QColor blue(0, 0, 255);
const QColor red(255, 0, 0);

// Gives the xdotool arguments for a pointer move only. Presses and clicks are sent as separate
// calls, so a test can look at the screen between the move and the button.
QStringList at(QPoint p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// In global coordinates, as xdotool needs them. The centre is rounded down: a widget of 529 by 268
// pixels has its centre at (264, 133) from its own corner.
QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// The colour most pixels of the widget show on the screen, its background
// left out.
QColor shownColour(const QWidget *widget)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    // Window 0 is the whole screen, so the pixels are those really displayed at that place, with
    // anything lying over the widget included. The widget is not asked to paint itself.
    const QImage shot = widget->screen()
                            ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
                            .toImage();
    const QRgb background = widget->palette().color(QPalette::Window).rgb();
    std::map<QRgb, int> counts;
    // Alpha is forced to opaque before the comparison because the palette colour's rgb() is opaque
    // too; only the colour parts then decide whether a pixel counts as background.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (const QRgb pixel = shot.pixel(x, y) | 0xff000000; pixel != background)
                ++counts[pixel];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; });
    // With nothing but background on the screen the map is empty and there is no maximum to read.
    // The background colour comes back instead, so a caller waiting for a text colour keeps
    // trying.
    return most == counts.end() ? QColor(background) : QColor(most->first);
}

// The language files that come with the program, beside it in the build.
QString shippedLanguageFile(const QString &name)
{
    return QFileInfo(QStringLiteral(KELVO_PROGRAM)).dir().filePath(QStringLiteral("Language/") + name);
}

// The sizes of the memo's paragraphs, in lines.
QList<int> paragraphs(const QStringList &lines)
{
    // Starts with one open paragraph of no lines. Each empty line opens another, so "a", "b", "",
    // "c" gives {2, 1}, and two empty lines in a row leave a 0 between their neighbours.
    QList<int> sizes{0};
    for (const QString &line : lines) {
        if (line.isEmpty())
            sizes.append(0);
        else
            ++sizes.last();
    }
    return sizes;
}

} // namespace

class AboutFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void memoFollowsLanguage_data();
    void memoFollowsLanguage();
    void memoValueInALanguageFileDoesNotShow();
    void failedTranslationLeavesTheMemoEmpty();
    void shippedLanguageFiles_data();
    void shippedLanguageFiles();
    void aboutCommandOpensOneModalBoxAndDestroysIt();
    void linksOpenTheirPagesAndTheBoxStays();
    void tabWalksTheLinksAndTheMemo();
    void screenshots_data();
    void screenshots();

private:
    // Runs the about command; `whileOpen` runs inside it once the box shows,
    // and closes it when it is done.
    void runAboutCommand(const std::function<void(TAboutForm &)> &whileOpen);
    // Finds a control by its object name. The result is null when no child has both that name and
    // that type, so a renamed control shows up as a null pointer here.
    template <typename T>
    static T *part(const QWidget &box, const char *name)
    {
        return box.findChild<T *>(QString::fromLatin1(name));
    }

    // Lives for the whole run and is not emptied between tests. linksOpenTheirPagesAndTheBoxStays
    // compares the list from its start, so no test declared before it may open an address;
    // tabWalksTheLinksAndTheMemo counts from what is already there.
    BrowserStandIn m_browser;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Platform> m_platform;
    // Declared after the platform it holds a reference to, so that it is also destroyed first if
    // cleanup() has not run.
    std::unique_ptr<TMainForm> m_mainForm;
};

void AboutFormTest::initTestCase()
{
    QVERIFY(m_browser.isValid());
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvo LED"));
}

void AboutFormTest::init()
{
    // A fresh folder with its own copies of the language files: tests overwrite English.dat, and
    // neither the built files nor the next test may see that.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("Language")));
    for (const QString &name : {QStringLiteral("English.dat"), QStringLiteral("Korea.dat")})
        QVERIFY(QFile::copy(shippedLanguageFile(name), m_folder->filePath(QStringLiteral("Language/") + name)));
    m_platform = chooseBackend()->createPlatform();
    m_mainForm = std::make_unique<TMainForm>(*m_platform, m_folder->path());
    // The starting language for tests that choose none; those that need another store it before
    // they build the box.
    m_mainForm->storage().setValue(QStringLiteral("Language"), QStringLiteral("English"));
}

void AboutFormTest::cleanup()
{
    // The order matters: the main form was built on the platform and the folder, so it goes before
    // both.
    m_mainForm.reset();
    m_platform.reset();
    m_folder.reset();
}

// The command does not return while the box is open, so the checks have to run from inside its
// event loop. A timer started beforehand looks for the global AboutForm every 20 ms and calls
// `whileOpen` once it is visible.
void AboutFormTest::runAboutCommand(const std::function<void(TAboutForm &)> &whileOpen)
{
    bool ran = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!AboutForm || !AboutForm->isVisible() || ran)
            return;
        // Marked and stopped before anything waits: waiting runs the event loop, and another tick
        // would otherwise enter `whileOpen` a second time.
        ran = true;
        poll.stop();
        TAboutForm &box = *AboutForm;
        if (QTest::qWaitForWindowExposed(&box))
            whileOpen(box);
        // A failed check inside `whileOpen` only leaves that function. Closing the box here lets
        // the command return, so a failure does not hang the run. The global is read again because
        // the box may be gone by now.
        if (AboutForm)
            AboutForm->close();
    });
    poll.start(20);
    executeAboutBox(*m_mainForm);
    // Catches a command that returned without ever showing a box, in which case none of the
    // caller's checks ran.
    QVERIFY(ran);
}

void AboutFormTest::memoFollowsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("settled");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("paragraphSizes");
    // The sizes leave out the empty lines between paragraphs. Korean has 2 + 4 + 3 + 3 = 12 lines
    // of text and 3 empty ones, 15 in all; English has 11 and 3, which makes 14.
    const QList<int> korean{2, 4, 3, 3};
    const QList<int> english{4, 2, 3, 2};
    // In the first two rows the system locale speaks against the stored language, which shows that
    // a valid stored name wins.
    QTest::addRow("Korean") << "Korea" << QByteArray("C") << "Korea" << 15 << korean;
    QTest::addRow("English") << "English" << QByteArray("ko_KR.UTF-8") << "English" << 14 << english;
    // The lower-case "english" is not accepted as a language name, so the locale decides, just as
    // it does for an empty value in the next row.
    QTest::addRow("unsettled, Korean system") << "english" << QByteArray("ko_KR.UTF-8") << "Korea" << 15 << korean;
    QTest::addRow("unsettled, other system") << "" << QByteArray("de_DE.UTF-8") << "English" << 14 << english;
}

void AboutFormTest::memoFollowsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, locale);
    QFETCH(QString, settled);
    QFETCH(int, lines);
    QFETCH(QList<int>, paragraphSizes);
    m_mainForm->storage().setValue(QStringLiteral("Language"), language);
    // The locale is only needed while the constructor runs. It is put back before the first check,
    // since a failing check returns at once and would leave the changed locale to later tests.
    const QByteArray before = qgetenv("LC_ALL");
    qputenv("LC_ALL", locale);
    TAboutForm box(*m_mainForm);
    qputenv("LC_ALL", before);
    // Building the box also writes the language it settled on back to the settings.
    QCOMPARE(m_mainForm->storage().readString(QStringLiteral("Language")), settled);
    const auto *memo = part<QPlainTextEdit>(box, "Memo1");
    QVERIFY(memo);
    const QStringList text = memo->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(text.size(), lines);
    QCOMPARE(paragraphs(text), paragraphSizes);
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Line counts alone would not tell whose text it is, so one known piece of each language's
    // memo is looked for: the site's host at the start of the Korean one, "Q&A" in the last line
    // of the English one.
    if (settled == QStringLiteral("Korea"))
        QVERIFY(text.first().startsWith(MakerSite::host()));
    else
        QVERIFY(text.last().contains(QStringLiteral("Q&A")));
}

void AboutFormTest::memoValueInALanguageFileDoesNotShow()
{
    QFile file(m_folder->filePath(QStringLiteral("Language/English.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[AboutForm]\nCaption=Edited\nMemo1=Not the maker's text\n");
    file.close();
    TAboutForm box(*m_mainForm);
    // The edited caption proves that this file was read, so the missing Memo1 text below cannot
    // come from a file that was passed over.
    QCOMPARE(box.windowTitle(), QStringLiteral("Edited"));
    const QString memo = part<QPlainTextEdit>(box, "Memo1")->toPlainText();
    QVERIFY(!memo.contains(QStringLiteral("Not the maker's text")));
    QCOMPARE(memo.split(QLatin1Char('\n')).size(), 14);
}

void AboutFormTest::failedTranslationLeavesTheMemoEmpty()
{
    QFile file(m_folder->filePath(QStringLiteral("Language/English.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // "big" is no number, so the translation breaks off at FontSize. The caption is already
    // applied by then; the button's text is not.
    file.write("[AboutForm]\nCaption=Half translated\nFontSize=big\nbtnOK=Never\n");
    file.close();
    // Has to be running before the box is built, because the message about the bad value appears
    // during construction and waits for an answer.
    MessageBoxCloser closer(20);
    TAboutForm box(*m_mainForm);
    closer.stop();
    QVERIFY2(closer.text.contains(QStringLiteral("'big'")), qPrintable(closer.text));
    QCOMPARE(box.windowTitle(), QStringLiteral("Half translated"));
    // The button keeps the Korean text it has without a translation, not the "Never" from the
    // file.
    QCOMPARE(part<QPushButton>(box, "btnOK")->text(), QStringLiteral("확인"));
    QCOMPARE(part<QPlainTextEdit>(box, "Memo1")->toPlainText(), QString());
}

void AboutFormTest::shippedLanguageFiles_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("ok");
    QTest::addRow("Korean") << "Korea" << "등록 정보" << "확인";
    QTest::addRow("English") << "English" << "About" << "OK";
}

void AboutFormTest::shippedLanguageFiles()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, ok);
    m_mainForm->storage().setValue(QStringLiteral("Language"), language);
    TAboutForm box(*m_mainForm);
    QCOMPARE(box.windowTitle(), caption);
    QCOMPARE(part<QPushButton>(box, "btnOK")->text(), ok);
    // 9 points, 12 pixels at 96 dots per inch.
    QCOMPARE(QFontInfo(box.font()).pixelSize(), 12);
    // The tooltip stays, in every language.
    QCOMPARE(part<TSURLImage>(box, "SURLImage1")->toolTip(),
             QStringLiteral("Support Kelvo Utility donating with PayPal"));

    // Korean gives back every text English changes.
    const std::shared_ptr<const Cp949Decoder> cp949 = chooseBackend()->createCp949Decoder();
    // Reads the shipped files themselves, not the copies in the test's folder. The check goes one
    // way: a key of the English section that is missing or empty in Korean fails, while a key only
    // Korean has is not looked at.
    const IniFile english = IniFile::read(shippedLanguageFile(QStringLiteral("English.dat")), cp949);
    const IniFile korean = IniFile::read(shippedLanguageFile(QStringLiteral("Korea.dat")), cp949);
    const QString section = QStringLiteral("AboutForm");
    for (const QString &key : english.keyNames(section))
        QVERIFY2(!korean.value(section, key).isEmpty(), qPrintable(key));
}

void AboutFormTest::aboutCommandOpensOneModalBoxAndDestroysIt()
{
    // Turns null by itself when the box is destroyed, so it can be tested after the command has
    // returned, when a plain pointer would dangle.
    QPointer<TAboutForm> opened;
    runAboutCommand([&](TAboutForm &box) {
        opened = &box;
        QVERIFY(box.isModal());
        QCOMPARE(box.parentWidget(), m_mainForm.get());
        QVERIFY(box.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(box.size(), QSize(529, 268));
        QCOMPARE(box.minimumSize(), box.maximumSize());
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        // Centred on the screen, as the X server has the client area.
        const QRect onScreen = XSession::geometry(box.winId());
        const QRect screen = m_platform->screen->primaryScreenGeometry();
        // One pixel covers rounding: on a screen 1024 wide the centre is 511, which a box 529 wide
        // meets at left 247, and left 248 still passes. The 30 pixels of the vertical check leave
        // room for the title bar, which lies outside the client area.
        QVERIFY2(std::abs(onScreen.center().x() - screen.center().x()) <= 1,
                 qPrintable(QStringLiteral("left %1").arg(onScreen.x())));
        QVERIFY2(std::abs(onScreen.center().y() - screen.center().y()) <= 30,
                 qPrintable(QStringLiteral("top %1").arg(onScreen.y())));

        // The command again while the box is open: no second box.
        executeAboutBox(*m_mainForm);
        QCOMPARE(AboutForm, &box);
        QCOMPARE(m_mainForm->findChildren<TAboutForm *>().size(), 1);

        // OK closes it.
        XSession::xdotool(at(centreOf(part<QPushButton>(box, "btnOK"))));
        XSession::xdotool({QStringLiteral("click"), QStringLiteral("1")});
        // The click travels through the X server, so the box closes some time after xdotool
        // returns.
        QTRY_VERIFY(!box.isVisible());
    });
    // Only checked here, after the command has returned: inside the function above the box is
    // closed but still exists.
    QVERIFY(opened.isNull());
    QCOMPARE(AboutForm, nullptr);
    QVERIFY(m_mainForm->findChildren<TAboutForm *>().isEmpty());
}

// With the keyboard alone: Tab goes round the donation picture, the web
// address and the memo (the OK button is no tab stop; Enter is its key),
// and Space on the focused address opens it.
void AboutFormTest::tabWalksTheLinksAndTheMemo()
{
    runAboutCommand([&](TAboutForm &box) {
        // Key presses go to whichever window has the focus, so the box must be active before the
        // first one is sent.
        QTRY_VERIFY(box.isActiveWindow());
        // The focus starts on SURLImage1, so the list begins with the stop after it. Four presses
        // over three stops show that the walk wraps round, and they end on the address that Space
        // is to open.
        const QStringList expected = {"SURLLabel2", "Memo1", "SURLImage1", "SURLLabel2"};
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("SURLImage1"));
        QStringList walked;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QWidget *before = QApplication::focusWidget();
            XSession::xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
            // Waits for each move before the next press, so every stop is recorded once and none
            // is skipped.
            QTRY_VERIFY(QApplication::focusWidget() != before);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, expected);
        // Addresses opened by earlier tests are still in the list; only what comes after this
        // count belongs to the Space key.
        const int openedBefore = int(m_browser.opened().size());
        XSession::xdotool({QStringLiteral("key"), QStringLiteral("space")});
        QCOMPARE(m_browser.waitForOpened(openedBefore + 1).mid(openedBefore),
                 QStringList{QStringLiteral("http://") + MakerSite::host()});
        QVERIFY(box.isVisible());
    });
}

void AboutFormTest::linksOpenTheirPagesAndTheBoxStays()
{
    runAboutCommand([&](TAboutForm &box) {
        auto *link = part<TSURLLabel>(box, "SURLLabel2");
        auto *donate = part<TSURLImage>(box, "SURLImage1");
        QVERIFY(link && donate);
        QCOMPARE(link->text(), MakerSite::host());
        QCOMPARE(donate->toolTip(), QStringLiteral("Support Kelvo Utility donating with PayPal"));
        // A spot in the box clear of both links. The pointer is sent there first because it may
        // still rest on a link from before, which would then not show its idle colour.
        const QPoint away = box.mapToGlobal(QPoint(300, 250));
        XSession::xdotool(at(away));
        QTRY_COMPARE(shownColour(link), navy);

        XSession::xdotool(at(centreOf(link)));
        QTRY_COMPARE(shownColour(link), blue);
        // Press and release are sent apart so that the colour of the held link can be read. After
        // the release the pointer is still over it, so it returns to blue, not navy.
        XSession::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTRY_COMPARE(shownColour(link), red);
        XSession::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_COMPARE(shownColour(link), blue);
        QCOMPARE(m_browser.waitForOpened(1), QStringList{QStringLiteral("http://") + MakerSite::host()});
        XSession::xdotool(at(away));
        QTRY_COMPARE(shownColour(link), navy);

        // The donation picture: its tooltip under the mouse, its page on a click.
        XSession::xdotool(at(centreOf(donate)));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        QCOMPARE(QToolTip::text(), donate->toolTip());
        XSession::xdotool({QStringLiteral("click"), QStringLiteral("1")});
        // The web address is the first entry, so the donation page is what remains after skipping
        // one.
        QCOMPARE(m_browser.waitForOpened(2).mid(1), QStringList{MakerSite::donatePage()});
        QVERIFY(box.isVisible());
        QCOMPARE(AboutForm, &box);
        XSession::xdotool(at(away));
    });
}

void AboutFormTest::screenshots_data()
{
    QTest::addColumn<QString>("language");
    QTest::addRow("Korean") << "Korea";
    QTest::addRow("English") << "English";
}

void AboutFormTest::screenshots()
{
    QFETCH(QString, language);
    m_mainForm->storage().setValue(QStringLiteral("Language"), language);
    runAboutCommand([&](TAboutForm &box) {
        // Every fixed-size text fits its place in the fonts in use.
        for (const char *name : {"Label1", "Label2", "Label3", "SURLLabel2"}) {
            const auto *label = part<QLabel>(box, name);
            const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text());
            QVERIFY2(needed <= label->width(), name);
            QVERIFY2(QFontMetrics(label->font()).height() <= label->height() + 3, name);
        }
        // Each line of the memo takes one row: the paragraphs keep their shape.
        const auto *memo = part<QPlainTextEdit>(box, "Memo1");
        // The width a line really has: the viewport already leaves out the scroll bar, and the
        // document keeps its margin on both sides. A viewport of 400 with a margin of 4 leaves
        // 392; a wider line would wrap and take two rows.
        const int room = memo->viewport()->width() - 2 * int(memo->document()->documentMargin());
        for (const QString &line : memo->toPlainText().split(QLatin1Char('\n')))
            QVERIFY2(QFontMetrics(memo->font()).horizontalAdvance(line) <= room, qPrintable(line));
        // Takes the pointer off the links, so the picture shows them in their idle colour, and
        // gives the screen a moment to repaint.
        XSession::xdotool(at(box.mapToGlobal(QPoint(300, 250))));
        QTest::qWait(300);
        // The frame includes the window manager's title bar, so it is in the picture too.
        const QRect frame = box.frameGeometry();
        const QString file = QCoreApplication::applicationDirPath() +
                             QStringLiteral("/screenshot-about-%1.png").arg(language.toLower());
        QVERIFY(box.screen()
                    ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    .save(file));
    });
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The about box can be the last visible window, and closing it must not ask the application to
    // quit while tests are still to run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Needs the application object, and comes before any form is built so that the forms measure
    // their text in the substituted fonts.
    substituteDesignFonts();
    AboutFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_about_form.moc"
