// The shipped language files against the three windows: every key names a
// component of its window, of the kind the file expects of it, and a switch
// from Korean to English and back gives every window its design texts again.
#include "controls/DesignFonts.h"
#include "controls/ShadowLabel.h"
#include "forms/MainFormArt.h"
#include "forms/frmAbout.h"
#include "forms/frmMain.h"
#include "forms/frmOption.h"
#include "lang/IniFile.h"
#include "platform/Platform.h"
#include "settings/FormStorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Both data functions loop over these names. Each name is also a section of the language files, a
// key of catalogue() and the objectName of its window, so a further window needs an entry here,
// one in catalogue() and a branch in window().
const char *const sections[] = {"MainForm", "OptionForm", "AboutForm"};

// The class each addressable component is, or derives from, by window.
const QHash<QString, QHash<QString, QString>> &catalogue()
{
    // Built once, on the first call. The values are class names for QObject::inherits, so a
    // component of a derived class also passes.
    static const QHash<QString, QHash<QString, QString>> kinds = [] {
        QHash<QString, QHash<QString, QString>> table;
        // Each of these references is filled before the next table[...] adds a window: an
        // insertion may make QHash move its values, and an earlier reference would then dangle.
        QHash<QString, QString> &main = table["MainForm"];
        for (const char *name : {"RxLabel1", "RxLabel2", "RxLabel3"})
            main[name] = "ShadowLabel";
        for (const char *name : {"acKorea", "acEnglish", "acOption", "acHelp", "acQnA", "acDonate",
                                 "acAbout", "acExit"})
            main[name] = "Action";
        for (const char *name : {"mnLanguage", "Korea1", "English1", "N7", "N9", "QA1", "Donate2",
                                 "N10", "N12", "N13", "N8", "N11"})
            main[name] = "MenuItem";
        main["Image1"] = "Picture";

        QHash<QString, QString> &option = table["OptionForm"];
        for (const char *name : {"gbLED", "gbTray"})
            option[name] = "QGroupBox";
        for (const char *name : {"lblFont", "lblLedPosition"})
            option[name] = "QLabel";
        option["cbFontName"] = "FontList";
        option["seFontSize"] = "NumberField";
        for (const char *name : {"cbCapsLed", "cbNumLed", "cbScrollLed", "cbCapsIcon", "cbNumIcon",
                                 "cbScrollIcon", "cbAutoStart"})
            option[name] = "QCheckBox";
        for (const char *name : {"cbCapsOnColor", "cbNumOnColor", "cbScrollOnColor"})
            option[name] = "ColorList";
        for (int i = 1; i <= 9; ++i)
            option[QString("FlatButton%1").arg(i)] = "FlatButton";
        for (const char *name : {"btnOK", "btnCancel"})
            option[name] = "QPushButton";

        QHash<QString, QString> &about = table["AboutForm"];
        for (const char *name : {"Label1", "Label2", "Label3"})
            about[name] = "QLabel";
        about["SURLLabel2"] = "TSURLLabel";
        about["Memo1"] = "QPlainTextEdit";
        // The main window has an Image1 too; the names are kept per window, so the two don't
        // clash.
        about["Image1"] = "Picture";
        about["SURLImage1"] = "TSURLImage";
        about["Panel2"] = "QFrame";
        about["btnOK"] = "QPushButton";
        return table;
    }();
    return kinds;
}

QString shipped(const char *file)
{
    // The folder macro must expand to a string literal, as the slash is joined to it at compile
    // time.
    return QString(KELVO_LANGUAGE_FOLDER "/") + file;
}

// The component a language file key finds: by name, whatever the letter case.
QObject *findComponent(QWidget &window, const QString &key)
{
    // The search covers children at any depth but not the window itself. If two names differ only
    // in letter case, the first one found wins.
    for (QObject *child : window.findChildren<QObject *>()) {
        if (child->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

// What a window shows of its texts: its caption and font, and per named
// component its caption or text, its tooltip and whether it is a separator.
// Hints that show nowhere are left out: a value without "|" makes its caption
// the hint too, where the design had none.
QStringList textsOf(QWidget &window)
{
    // The caption and font come first, then one entry per named child in findChildren order. Two
    // lists therefore compare equal only if both windows create their components in the same
    // order. QFontInfo gives the size really used, whether the font was set in points or in
    // pixels.
    QStringList texts = {"Caption=" + window.windowTitle(),
                         "Font=" + window.font().family() + " " +
                             QString::number(QFontInfo(window.font()).pixelSize()) + "px"};
    for (QObject *child : window.findChildren<QObject *>()) {
        const QString name = child->objectName();
        // The memo's text is set by code after each translation, by language.
        if (name.isEmpty() || name == "Memo1" || name.startsWith("qt_"))
            continue;
        QString shown;
        if (auto *label = qobject_cast<ShadowLabel *>(child))
            shown = label->caption();
        // property() returns an invalid QVariant where a class lacks the property, so one loop
        // serves labels, group boxes, actions and text fields. A plain QGroupBox titled "Tray"
        // without a tooltip gives "|title:Tray|toolTip:".
        for (const char *property : {"text", "title", "plainText", "toolTip"}) {
            const QVariant value = child->property(property);
            if (value.isValid())
                shown += QString("|%1:%2").arg(property, value.toString());
        }
        if (auto *action = qobject_cast<QAction *>(child))
            shown += action->isSeparator() ? "|separator" : "";
        // The name and "=" at the start are what the restore test searches for to find a
        // component's entry again.
        texts << name + "=" + shown;
    }
    return texts;
}

} // namespace

class LanguageFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after each data row, also after one that failed halfway.
    void cleanup();
    void everyKeyNamesAComponentOfItsKind_data();
    void everyKeyNamesAComponentOfItsKind();
    void koreanAfterEnglishRestoresTheDesignTexts_data();
    void koreanAfterEnglishRestoresTheDesignTexts();

private:
    // Null when its first showing does not finish.
    TMainForm *startForm(QTemporaryDir &folder, bool withLanguageFiles);
    std::unique_ptr<QWidget> window(const QString &section, TMainForm &main);

    // Declared before m_forms and so destroyed after it: the main windows are constructed on a
    // reference to this platform.
    std::unique_ptr<Platform> m_platform;
    std::vector<std::unique_ptr<TMainForm>> m_forms;
};

void LanguageFilesTest::initTestCase()
{
    QApplication::setApplicationDisplayName("Kelvo LED");
    QApplication::setWindowIcon(MainFormArt::programIcon());
    substituteDesignFonts();
    m_platform = chooseBackend()->createPlatform();
}

void LanguageFilesTest::cleanup()
{
    m_forms.clear();
}

// A main window with the stored language "Korea", so it shows its design texts.
TMainForm *LanguageFilesTest::startForm(QTemporaryDir &folder, bool withLanguageFiles)
{
    {
        // The inner block closes the file, and so flushes it, before the main window is
        // constructed on this folder.
        QFile settings(folder.filePath("VuderAri.xml"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n"
                       "  <KelvoLDE>\r\n    <Language>Korea</Language>\r\n  </KelvoLDE>\r\n"
                           "</Configuration>\r\n");
    }
    if (withLanguageFiles) {
        QDir(folder.path()).mkdir("Language");
        for (const char *name : {"Korea.dat", "English.dat"})
            QFile::copy(shipped(name), folder.filePath(QString("Language/") + name));
    }
    // The vector owns the window, so the returned pointer holds until cleanup(). A second call in
    // the same test may grow the vector without moving the first window, as only the unique_ptrs
    // move.
    m_forms.push_back(std::make_unique<TMainForm>(*m_platform, folder.path()));
    TMainForm &form = *m_forms.back();
    form.show();
    // Its LED labels come once the splash is on screen.
    const bool labelled =
        QTest::qWaitFor([&form] { return form.findChild<ShadowLabel *>("RxLabel1") != nullptr; });
    // qWaitFor gives up after its default of five seconds. The caller must check for null before
    // using the window, which stays in m_forms either way.
    return labelled ? &form : nullptr;
}

// The window of that section, as made for an opening (the main window itself
// for its own section).
std::unique_ptr<QWidget> LanguageFilesTest::window(const QString &section, TMainForm &main)
{
    if (section == "OptionForm")
        return std::make_unique<TOptionForm>(&main);
    if (section == "AboutForm")
        return std::make_unique<TAboutForm>(main);
    // Null makes the caller fall back on the main window. An unknown section would end here too;
    // the objectName comparison in the kind test catches that.
    return nullptr;
}

void LanguageFilesTest::everyKeyNamesAComponentOfItsKind_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("section");
    // Two files by three sections give six rows, tagged for example "Korea.dat OptionForm".
    for (const char *file : {"Korea.dat", "English.dat"}) {
        for (const char *section : sections)
            QTest::addRow("%s %s", file, section) << QString(file) << QString(section);
    }
}

void LanguageFilesTest::everyKeyNamesAComponentOfItsKind()
{
    QFETCH(QString, file);
    QFETCH(QString, section);
    // The file is parsed here directly, while the window below starts without language files, so
    // the keys are checked against components as the code creates them.
    const IniFile ini =
        IniFile::read(shipped(file.toLatin1().constData()), chooseBackend()->createCp949Decoder());
    const QStringList keys = ini.keyNames(section);
    // Without this check a missing section would pass, since the loop below would have nothing to
    // test.
    QVERIFY2(!keys.isEmpty(), "the section is missing");

    QTemporaryDir folder;
    TMainForm *started = startForm(folder, false);
    QVERIFY(started);
    TMainForm &main = *started;
    const std::unique_ptr<QWidget> dialog = window(section, main);
    QWidget &translated = dialog ? *dialog : static_cast<QWidget &>(main);
    QCOMPARE(translated.objectName(), section);
    for (const QString &key : keys) {
        QVERIFY2(!ini.value(section, key).isEmpty(), qPrintable(key + " has no value"));
        // These keys address the window itself and not a component, so they need a value but no
        // catalogue entry.
        if (key == "Caption" || key == "FontName" || key == "FontSize")
            continue;
        // On a const QHash, operator[] and value() return an empty default for an unknown name and
        // insert nothing, so a key outside the catalogue shows up as an empty kind.
        const QString kind = catalogue()[section].value(key);
        QVERIFY2(!kind.isEmpty(), qPrintable(key + " is no name a language file can address"));
        QObject *component = findComponent(translated, key);
        QVERIFY2(component, qPrintable(key + " names no component"));
        QVERIFY2(component->inherits(kind.toLatin1().constData()),
                 qPrintable(key + " is a " + component->metaObject()->className() + ", not a " + kind));
    }
}

void LanguageFilesTest::koreanAfterEnglishRestoresTheDesignTexts_data()
{
    QTest::addColumn<QString>("section");
    for (const char *section : sections)
        QTest::addRow("%s", section) << QString(section);
}

void LanguageFilesTest::koreanAfterEnglishRestoresTheDesignTexts()
{
    QFETCH(QString, section);
    // The design: a program without language files.
    QTemporaryDir bare;
    // Two main windows live side by side in this test: this one supplies the reference texts, the
    // other goes through the language switches.
    TMainForm *plainStarted = startForm(bare, false);
    QVERIFY(plainStarted);
    TMainForm &plain = *plainStarted;
    const std::unique_ptr<QWidget> plainDialog = window(section, plain);
    const QStringList design = textsOf(plainDialog ? *plainDialog : static_cast<QWidget &>(plain));

    QTemporaryDir shippedFolder;
    TMainForm *started = startForm(shippedFolder, true);
    QVERIFY(started);
    TMainForm &main = *started;
    const std::unique_ptr<QWidget> dialog = window(section, main);
    QWidget &translated = dialog ? *dialog : static_cast<QWidget &>(main);
    // With Korean stored and the files present, the window must match the design before any
    // switch.
    QCOMPARE(textsOf(translated), design);

    auto translate = [&](const QString &file) {
        // remove() changes the string in place, hence the copy: "English.dat" is stored as
        // "English". The setting is written first because ApplyLanguage is handed only the window,
        // not the language.
        main.storage().setValue("Language", QString(file).remove(".dat"));
        main.ApplyLanguage(&translated);
    };
    translate("English.dat");
    const QStringList english = textsOf(translated);
    // A translation may change texts but must not add or drop a named component.
    QCOMPARE(english.size(), design.size());
    // English.dat is complete: no Korean text is left.
    for (const QString &text : english) {
        const bool hangul = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.script() == QChar::Script_Hangul;
        });
        QVERIFY2(!hangul, qPrintable(text));
    }
    // Every component English.dat gives another text than Korea.dat shows it.
    const std::shared_ptr<const Cp949Decoder> cp949 = chooseBackend()->createCp949Decoder();
    const IniFile englishFile = IniFile::read(shipped("English.dat"), cp949);
    const IniFile koreaFile = IniFile::read(shipped("Korea.dat"), cp949);
    for (const QString &key : englishFile.keyNames(section)) {
        // A key with the same value in both files can't show a change, so it is skipped. The font
        // keys are left out even where they differ.
        if (englishFile.value(section, key) == koreaFile.value(section, key) || key == "FontName" ||
            key == "FontSize")
            continue;
        // The "=" keeps a name from matching a longer one that begins with it. Unlike
        // findComponent, this search is case-sensitive.
        const QString entry = key == "Caption" ? "Caption=" : key + "=";
        const auto at = [&](const QStringList &texts) {
            for (const QString &text : texts) {
                if (text.startsWith(entry))
                    return text;
            }
            // A key without an entry gives an empty string for both lists, so the check below
            // fails instead of passing over it.
            return QString();
        };
        QVERIFY2(at(english) != at(design), qPrintable(key + " does not change: " + at(english)));
    }
    translate("Korea.dat");
    // Compared with the other window's texts, so a caption, tooltip or font that English leaves
    // behind shows as a difference.
    QCOMPARE(textsOf(translated), design);
}

QTEST_MAIN(LanguageFilesTest)
#include "tst_language_files.moc"
