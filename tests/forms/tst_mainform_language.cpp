// The main window's language on a real X server: settled from the desktop's
// locale at the first showing, switched by the language actions, and the
// translation failing as the user sees it.
#include "controls/Action.h"
#include "controls/DesignFonts.h"
#include "controls/ShadowLabel.h"
#include "forms/MainFormArt.h"
#include "forms/frmMain.h"
#include "lang/TSLanguage.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

// Starts the main window against a temporary program folder and checks which language it settles
// on, loads and shows. init() gives every test, and every data row, two small language files, a
// new platform and a plain C locale. A test then changes the locale, the settings file or the
// language files and calls startForm(), which returns once the strip's label exists. That order
// matters, because the first showing is what settles the language. Results are read back from the
// form's storage, its translator's file name and the captions.
class MainFormLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartFollowsTheLocale_data();
    void firstStartFollowsTheLocale();
    void failingLocaleSettlesEnglish();
    void storedKoreaLeavesTheDesignTexts();
    void firstShowingNeitherWaitsForNorTakesTheFocus();
    void splashEndingUndrawnStillTranslatesOnce();
    void switchingTwice();
    void editedShippedFileRenamesTheStripLabel();
    void hangulRendersAsHangul();
    void fontSizeOfLettersIsReportedOnce();

private:
    void writeLanguageFile(const QString &name, const QByteArray &contents);
    void writeSettings(const QString &language);
    void startForm();
    // Looked up by object name at each call, so it gives null until the window has made its
    // labels; startForm() waits on exactly that.
    ShadowLabel *capsLabel() const { return m_form->findChild<ShadowLabel *>("RxLabel1"); }
    QString language() const { return m_form->storage().readString("Language"); }

    // Members are destroyed in reverse order, so the form goes before the platform and the folder
    // it was built on, the same order cleanup() uses.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<TMainForm> m_form;
};

namespace {

// The two files differ in each value, and neither uses the design text "Caps Lock". A caption
// therefore tells whether English, Korean or no translation reached the label.
const QByteArray englishFile("[MainForm]\nCaption=Kelvo LED (English)\nRxLabel1=CAPS\nacKorea=Korean\n");
const QByteArray koreaFile("[MainForm]\nCaption=Kelvo LED\nRxLabel1=캡스 락\nacKorea=Korea\n");

// The word "unset" removes a variable, while an empty string sets it to empty. The two are kept
// apart because the locale rows test both.
void setLocale(const QString &lcAll, const QString &lcMessages, const QString &lang)
{
    const std::pair<const char *, QString> variables[] = {
        {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
    for (const auto &[name, value] : variables) {
        if (value == QLatin1String("unset"))
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
}

// The one seam mocked here: a locale that cannot be read, as no real
// environment makes it.
class FailingLocale : public SystemLocale {
public:
    LocaleName defaultLocale() override { throw std::runtime_error("no locale"); }
};

// Answers every error box with OK and keeps what they said.
class ErrorBoxes : public QObject {
public:
    QStringList texts;
    ErrorBoxes()
    {
        // Polled from a timer because a modal box runs its own event loop: the code that raised it
        // does not go on until it is answered, but timers still fire.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                // accept() hides the box, so the visibility check keeps the next tick from
                // recording the same box twice.
                if (box && box->isVisible()) {
                    texts << box->text();
                    box->accept();
                }
            }
        });
        m_timer.start(50);
    }

private:
    QTimer m_timer;
};

} // namespace

void MainFormLanguageTest::initTestCase()
{
    QApplication::setApplicationDisplayName("Kelvo LED");
    QApplication::setWindowIcon(MainFormArt::programIcon());
    // The substitutes hold for the whole process; hangulRendersAsHangul() relies on them being set
    // here.
    substituteDesignFonts();
}

void MainFormLanguageTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // Opening a file for writing does not create its folder, so this has to come before
    // writeLanguageFile().
    QVERIFY(QDir(m_folder->path()).mkdir("Language"));
    writeLanguageFile("English.dat", englishFile);
    writeLanguageFile("Korea.dat", koreaFile);
    m_platform = chooseBackend()->createPlatform();
    // The environment outlives a test, so each one starts again from C, which settles English
    // unless the test calls setLocale() itself.
    setLocale("unset", "unset", "C");
}

void MainFormLanguageTest::cleanup()
{
    // The form goes first, while the platform and the folder it was given still exist.
    m_form.reset();
    m_platform.reset();
    m_folder.reset();
}

// WriteOnly empties an existing file, so a test can call this again before startForm() to replace
// what init() wrote.
void MainFormLanguageTest::writeLanguageFile(const QString &name, const QByteArray &contents)
{
    QFile file(m_folder->filePath("Language/" + name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Writes a settings file holding just a form version and the language, as if left by an earlier
// run. It has to be in place before startForm(). The text is Latin-1 to match the encoding the XML
// header declares.
void MainFormLanguageTest::writeSettings(const QString &language)
{
    QFile file(m_folder->filePath("VuderAri.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  <KelvoLDE>\r\n"
               "    <FormVersion>0</FormVersion>\r\n    <Language>" +
               language.toLatin1() + "</Language>\r\n  </KelvoLDE>\r\n</Configuration>\r\n");
}

void MainFormLanguageTest::startForm()
{
    m_form = std::make_unique<TMainForm>(*m_platform, m_folder->path());
    m_form->show();
    // Both waits process events, which lets the splash be drawn and the labels be made.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The labels come once the splash is on screen, and the first activation
    // right after them.
    QVERIFY(QTest::qWaitFor([this] { return capsLabel() != nullptr; }));
}

// The first three columns go to setLocale(). An empty "stored" means that no settings file is
// written, and "expected" is both the stored language and the base name of its file.
void MainFormLanguageTest::firstStartFollowsTheLocale_data()
{
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    QTest::addRow("ko_KR.UTF-8") << "unset" << "unset" << "ko_KR.UTF-8" << "" << "Korea";
    QTest::addRow("ko_KR.eucKR") << "unset" << "unset" << "ko_KR.eucKR" << "" << "Korea";
    QTest::addRow("ko_KR with a modifier") << "unset" << "unset" << "ko_KR@x" << "" << "Korea";
    // The language alone is not enough: "ko" gives English, while ko_KR gives Korea with any of
    // the codesets or modifiers tried above.
    QTest::addRow("ko, no territory") << "unset" << "unset" << "ko" << "" << "English";
    QTest::addRow("en_US.UTF-8") << "unset" << "unset" << "en_US.UTF-8" << "" << "English";
    QTest::addRow("C") << "unset" << "unset" << "C" << "" << "English";
    QTest::addRow("nothing set") << "unset" << "unset" << "unset" << "" << "English";
    QTest::addRow("LC_MESSAGES over LANG") << "unset" << "ko_KR.UTF-8" << "C" << "" << "Korea";
    // LC_ALL wins even though both other variables ask for Korean.
    QTest::addRow("LC_ALL over LC_MESSAGES") << "en_US.UTF-8" << "ko_KR.UTF-8" << "ko_KR.UTF-8"
                                             << "" << "English";
    QTest::addRow("empty LC_ALL counts as unset") << "" << "unset" << "ko_KR.UTF-8" << ""
                                                  << "Korea";
    // The stored name counts in its exact spelling. "english" is passed over and the ko_KR locale
    // gives Korea, while "English" in the next row holds against the same locale.
    QTest::addRow("stored english in other case settled anew")
        << "unset" << "unset" << "ko_KR.UTF-8" << "english" << "Korea";
    QTest::addRow("stored English kept") << "unset" << "unset" << "ko_KR.UTF-8" << "English"
                                         << "English";
}

void MainFormLanguageTest::firstStartFollowsTheLocale()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    setLocale(lcAll, lcMessages, lang);
    if (!stored.isEmpty())
        writeSettings(stored);
    startForm();
    QCOMPARE(language(), expected);
    // The expected name doubles as the file name, e.g. "Korea" gives Language/Korea.dat.
    QCOMPARE(m_form->translator().FileName(), m_folder->filePath("Language/" + expected + ".dat"));
    // The window was translated from that file.
    QCOMPARE(capsLabel()->caption(), QString(expected == "Korea" ? "캡스 락" : "CAPS"));
}

void MainFormLanguageTest::failingLocaleSettlesEnglish()
{
    // A Korean locale is set so that English can come from the fallback alone, not from the
    // environment.
    setLocale("unset", "unset", "ko_KR.UTF-8");
    m_platform->locale = std::make_unique<FailingLocale>();
    ErrorBoxes boxes;
    startForm();
    QCOMPARE(language(), QString("English"));
    QCOMPARE(capsLabel()->caption(), QString("CAPS"));
    // Long enough for the 50 ms timer of ErrorBoxes to look several times; a box that should not
    // come cannot be waited for.
    QTest::qWait(200);
    QCOMPARE(boxes.texts, QStringList());
}

// With Korea already stored, the first showing sets the translator's file but leaves the captions
// alone: the label still says "Caps Lock", not the 캡스 락 of Korea.dat. A Korean locale with nothing
// stored does translate it, as firstStartFollowsTheLocale() shows.
void MainFormLanguageTest::storedKoreaLeavesTheDesignTexts()
{
    writeSettings("Korea");
    startForm();
    QCOMPARE(language(), QString("Korea"));
    QCOMPARE(m_form->translator().FileName(), m_folder->filePath("Language/Korea.dat"));
    QCOMPARE(capsLabel()->caption(), QString("Caps Lock"));
}

void MainFormLanguageTest::firstShowingNeitherWaitsForNorTakesTheFocus()
{
    QWidget userWindow;
    userWindow.setWindowTitle("the user's window");
    userWindow.show();
    userWindow.activateWindow();
    // The other window must really hold the focus first, or the checks below would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&userWindow));

    startForm();
    QCOMPARE(language(), QString("English"));
    QCOMPARE(capsLabel()->caption(), QString("CAPS"));
    // Leaves the window manager time to move the activation, had the strip asked for it.
    QTest::qWait(500);
    QVERIFY(userWindow.isActiveWindow());
    QVERIFY(!m_form->isActiveWindow());

    // A later showing does not translate again; the strip can never be
    // activated.
    capsLabel()->setCaption("changed");
    // The caption "changed" is in no language file, so a second translation would overwrite it and
    // show.
    m_form->hide();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::qWait(300);
    QVERIFY(!m_form->isActiveWindow());
    QCOMPARE(capsLabel()->caption(), QString("changed"));
}

void MainFormLanguageTest::splashEndingUndrawnStillTranslatesOnce()
{
    // The splash ends before the display drew it: the first showing still
    // settled the language and translated the labels the strip shows.
    m_form = std::make_unique<TMainForm>(*m_platform, m_folder->path());
    m_form->show();
    // Called directly, with no return to the event loop after show(), so the splash ends before a
    // frame can be drawn. startForm() is not used here because it waits for the window to be
    // exposed.
    m_form->Timer1Timer();
    QCOMPARE(language(), QString("English"));
    QVERIFY(capsLabel());
    QCOMPARE(capsLabel()->caption(), QString("CAPS"));
    QVERIFY(capsLabel()->isVisible());

    // Its first frame, when it comes, does not translate again.
    capsLabel()->setCaption("changed");
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCoreApplication::processEvents();
    QCOMPARE(capsLabel()->caption(), QString("changed"));
}

void MainFormLanguageTest::switchingTwice()
{
    startForm();
    auto *acKorea = m_form->findChild<Action *>("acKorea");
    auto *acEnglish = m_form->findChild<Action *>("acEnglish");
    QVERIFY(acKorea && acEnglish);
    // The actions were translated at the start too: "Korean" is the word in the English file,
    // "Korea" the one in the Korean file.
    QCOMPARE(acKorea->text(), QString("Korean"));

    acKorea->trigger();
    // Checked without waiting: the switch is complete when trigger() returns.
    QCOMPARE(language(), QString("Korea"));
    QCOMPARE(m_form->windowTitle(), QString("Kelvo LED"));
    QCOMPARE(capsLabel()->caption(), QString("캡스 락"));
    QCOMPARE(acKorea->text(), QString("Korea"));

    acEnglish->trigger();
    QCOMPARE(language(), QString("English"));
    QCOMPARE(m_form->windowTitle(), QString("Kelvo LED (English)"));
    QCOMPARE(capsLabel()->caption(), QString("CAPS"));
    QCOMPARE(acKorea->text(), QString("Korean"));

    // The language in force again: translated again from the same file.
    capsLabel()->setCaption("changed");
    acEnglish->trigger();
    QCOMPARE(capsLabel()->caption(), QString("CAPS"));
}

void MainFormLanguageTest::editedShippedFileRenamesTheStripLabel()
{
    QFile shipped(KELVO_LANGUAGE_FOLDER "/English.dat");
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QByteArray edited = shipped.readAll();
    // Makes sure the replacement below has something to replace; otherwise the shipped text would
    // be tested unedited.
    QVERIFY(edited.contains("RxLabel1=Caps Lock\n"));
    edited.replace("RxLabel1=Caps Lock\n", "RxLabel1=CAPS\n");
    writeLanguageFile("English.dat", edited);

    startForm();
    m_form->Timer1Timer();
    QCOMPARE(capsLabel()->caption(), QString("CAPS"));
    // The width as laid out for "CAPS". A new caption does not by itself lay out the strip, so the
    // longer "Caps Lock" makes it wider at ApplySettings().
    const int before = m_form->width();
    // The strip is laid out anew at the next apply of the settings.
    capsLabel()->setCaption("Caps Lock");
    m_form->ApplySettings();
    QVERIFY(m_form->width() > before);
}

void MainFormLanguageTest::hangulRendersAsHangul()
{
    // Each design font is drawn with its installed look-alike.
    const std::pair<QString, QString> lookAlikes[] = {{"MS Sans Serif", "Liberation Sans"},
                                                      {"굴림", "NanumGothic"},
                                                      {"Comic Sans MS", "Comic Neue"}};
    // QFontInfo reports the font really used, so equal families show that the substitute took
    // effect.
    for (const auto &[design, installed] : lookAlikes)
        QCOMPARE(QFontInfo(QFont(design, 9)).family(), QFontInfo(QFont(installed, 9)).family());

    // The Korean design font and the default one both draw Hangul with real
    // glyphs, never the empty box of a missing glyph.
    for (const QString &family : {QString("MS Sans Serif"), QString("굴림")}) {
        QTextLayout layout("캡스 락 환경 설정", QFont(family, 9));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        bool hangulFace = false;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            // Glyph index 0 is a font's "missing glyph" entry. A text may be split into several
            // runs with different fonts, so each run is checked.
            QVERIFY2(!run.glyphIndexes().contains(0), qPrintable(run.rawFont().familyName()));
            hangulFace = hangulFace || run.rawFont().supportsCharacter(QChar(u'캡'));
        }
        QVERIFY(hangulFace);
    }
}

void MainFormLanguageTest::fontSizeOfLettersIsReportedOnce()
{
    // The bad size stands between the two texts: the caption above it is applied, the label below
    // it keeps its design text, and the language is stored all the same.
    writeLanguageFile("English.dat", "[MainForm]\nCaption=Half translated\nFontSize=big\nRxLabel1=CAPS\n");
    ErrorBoxes boxes;
    startForm();
    QTRY_COMPARE(boxes.texts, QStringList{"'big' is not a valid integer value."});
    QCOMPARE(m_form->windowTitle(), QString("Half translated"));
    QCOMPARE(capsLabel()->caption(), QString("Caps Lock"));
    QCOMPARE(language(), QString("English"));

    // Not tried again at a later activation.
    m_form->activateWindow();
    // Time for a second box to come up, which would make the count 2.
    QTest::qWait(300);
    QCOMPARE(boxes.texts.size(), 1);
}

QTEST_MAIN(MainFormLanguageTest)
#include "tst_mainform_language.moc"
