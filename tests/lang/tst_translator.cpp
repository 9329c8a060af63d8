// The translator on a small window with one component of each kind, and
// FileName's folder rule.
#include "controls/Action.h"
#include "controls/MenuItem.h"
#include "controls/Picture.h"
#include "controls/SImage.h"
#include "controls/ShadowLabel.h"
#include "lang/Hint.h"
#include "lang/TSLanguage.h"
#include "lang/WholeNumber.h"
#include "platform/Backend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stands for our colour and font lists: derived from the combo box.
class ColourList : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// The starting text and hint of the form's components. The tests also compare against them to show
// that a component was left alone, so no language line in a test should carry the same wording.
const QString designText = QStringLiteral("design");
const QString designHint = QStringLiteral("design hint");

// Makes a T as a child of owner, which deletes it later. The object name is what a key in a
// language file has to match and what the tests look up with findChild. The hint starts as
// designHint, so a changed, emptied or untouched hint can be told apart.
template <typename T>
T *component(QWidget *owner, const QString &name)
{
    auto *made = new T(owner);
    made->setObjectName(name);
    setHint(*made, designHint);
    return made;
}

// A window with one component of each kind, each showing "design".
class TestForm : public QWidget {
public:
    TestForm()
    {
        setObjectName(QStringLiteral("TestForm"));
        setWindowTitle(QStringLiteral("Test form"));
        // The 8 points are what fontSizeOfLettersStopsTheTranslation expects to find again. The
        // size is set explicitly so that the result does not hang on the desktop's default font.
        setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        // Actions and menu items hang under plain QObjects, not directly under the window, so both
        // the translator and findChild have to reach below the first level to get to them.
        auto *actions = new QObject(this);
        actions->setObjectName(QStringLiteral("ActionList1"));
        auto *action = new Action(QStringLiteral("acTest"), actions);
        action->setText(designText);
        action->setHint(designHint);
        auto *menu = new QObject(this);
        // The menu holds two items: mnBound takes its text and hint from acTest, while mnItem has
        // its own. That lets the rows check a change that arrives through an action separately
        // from a direct one.
        menu->setObjectName(QStringLiteral("PopupMenu1"));
        (new MenuItem(QStringLiteral("mnBound"), menu))->bindAction(action);
        auto *item = new MenuItem(QStringLiteral("mnItem"), menu);
        item->setCaption(designText);
        item->setHint(designHint);
        component<QComboBox>(this, QStringLiteral("cbPlain"))->addItem(designText);
        auto *colours = component<ColourList>(this, QStringLiteral("cbColour"));
        // The first item added to an empty combo box becomes the current one, so this list starts
        // on "design". The second item gives the line cbColour=Green something to select.
        colours->addItems({designText, QStringLiteral("Green")});
        auto *picture = new Picture(QStringLiteral("Image1"), this);
        picture->setText(designText);
        setHint(*picture, designHint);
        component<TSImage>(this, QStringLiteral("SImage1"))->setText(designText);
        component<QLabel>(this, QStringLiteral("lblLabel"))->setText(designText);
        component<QPushButton>(this, QStringLiteral("btnOK"))->setText(designText);
        component<QCheckBox>(this, QStringLiteral("cbCheck"))->setText(designText);
        auto *group = component<QGroupBox>(this, QStringLiteral("gbGroup"));
        group->setTitle(designText);
        component<QLabel>(group, QStringLiteral("lblInGroup"))->setText(designText);
        component<QLineEdit>(this, QStringLiteral("edLine"))->setText(designText);
        // This number must survive a value that is not a number: the row seSpin=many expects 8
        // afterwards. The 42 of the other row lies within the spin box's default range of 0 to 99.
        component<QSpinBox>(this, QStringLiteral("seSpin"))->setValue(8);
        component<QPlainTextEdit>(this, QStringLiteral("Memo1"))->setPlainText(designText);
        auto *led = new ShadowLabel(designText, this);
        led->setObjectName(QStringLiteral("RxLabel1"));
        // Family, size and weight are set on this font itself, so Qt does not replace them when
        // the window's font changes. windowKeys checks that the 3 points stay.
        QFont own(QStringLiteral("DejaVu Sans"), 3);
        own.setBold(true);
        led->setFont(own);
        (new QTimer(this))->setObjectName(QStringLiteral("Timer1"));
        // A dialog this window opened: its components are its own.
        auto *dialog = new QDialog(this);
        // The dialog is a child object of the window, so findChild on the window still finds
        // lblOther. The test can therefore look at the label and see that the window's section
        // left it unchanged.
        dialog->setObjectName(QStringLiteral("OtherForm"));
        component<QLabel>(dialog, QStringLiteral("lblOther"))->setText(designText);
    }
};

// What a component shows as its text, by its kind.
QString textOf(QObject *object)
{
    // The kinds are tried from top to bottom and the first match wins, so a derived class has to
    // be asked for before its base. A separator gives a fixed word, which shows the change of kind
    // instead of a caption.
    if (auto *item = qobject_cast<MenuItem *>(object))
        return item->isSeparator() ? QStringLiteral("(separator)") : item->text();
    if (auto *action = qobject_cast<QAction *>(object))
        return action->text();
    // ColourList must come before QComboBox, because the cast to the base would match it too and
    // return the whole item list. The cast tells the two apart only because ColourList has
    // Q_OBJECT.
    if (auto *colours = qobject_cast<ColourList *>(object))
        return colours->currentText();
    // A plain combo box gives its items joined by line breaks, so one string checks their number,
    // order and wording: red and green become "red\ngreen".
    if (auto *list = qobject_cast<QComboBox *>(object)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items.join(u'\n');
    }
    if (auto *label = qobject_cast<ShadowLabel *>(object))
        return label->caption();
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(object))
        return group->title();
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        return edit->text();
    if (auto *spin = qobject_cast<QSpinBox *>(object))
        return QString::number(spin->value());
    if (auto *memo = qobject_cast<QPlainTextEdit *>(object))
        return memo->toPlainText();
    // An object of a kind not listed above, such as the timer, gives an empty string.
    return QString();
}

// The most memory this process has held, in MB (from /proc/self/status).
int peakMegabytes()
{
    // Returns -1 if the file cannot be opened or has no VmHWM line; the caller asks for a value
    // above 0, so a failed measurement fails the test.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel gives the peak in kB. From "VmHWM: 51200 kB", mid(6) drops the label,
        // trimming and splitting leave 51200, and dividing by 1024 gives 50.
        if (line.startsWith("VmHWM:"))
            return int(line.mid(6).trimmed().split(' ').first().toLongLong() / 1024);
    }
    return -1;
}

// Counts the openings of one file.
class OpenCounter {
public:
    // The descriptor is non-blocking so that openings() can read until nothing is left without
    // hanging. The watch needs a file that already exists, so create the file before the counter.
    explicit OpenCounter(const QString &path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~OpenCounter() { ::close(m_fd); }
    // A copy would hold the same descriptor, and both destructors would close it.
    OpenCounter(const OpenCounter &) = delete;
    OpenCounter &operator=(const OpenCounter &) = delete;

    // Reads the events queued since the last call and adds them to the running total, so a later
    // call does not start again from zero.
    int openings()
    {
        // The bytes are read in place as inotify_event records, so the buffer needs that type's
        // alignment.
        alignas(inotify_event) char buffer[4096];
        // With an empty queue, read returns -1 on this non-blocking descriptor, which ends the
        // loop.
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // The kernel can also send events nobody asked for, such as the one saying a watch
                // was removed, so the mask is tested before counting.
                m_openings += (event->mask & IN_OPEN) != 0;
                // Records vary in length: a fixed header, then len bytes of name. Stepping by the
                // header alone would land inside a name whenever len is not 0.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_openings;
    }

private:
    int m_fd;
    int m_openings = 0;
};

// The shortest useful language file, 30 bytes. A window title of "Translated" shows that it was
// read and applied.
const QByteArray smallFile = "[TestForm]\nCaption=Translated\n";

} // namespace

// Drives one translator and one form through language files written to a temporary folder. Qt Test
// calls init() before each test function and again before each of its data rows, so no row sees
// texts, files or reports left by another. A slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class TranslatorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void componentTexts_data();
    void componentTexts();
    void windowKeys();
    void fontSizeOfLettersStopsTheTranslation();
    void fileNameStaysInTheLanguageFolder_data();
    void fileNameStaysInTheLanguageFolder();
    void noFileChangesNothing_data();
    void noFileChangesNothing();
    void codePage949FileTranslatesLikeUtf8();
    void languageFileSizes_data();
    void languageFileSizes();
    void readAgainOnlyWhenTheFileChanged();

private:
    void writeLanguageFile(const QByteArray &contents, const QString &name = "Test.dat");
    QString languageFolder() const { return m_folder->filePath(QStringLiteral("Language")); }

    // Owns the program folder on disk: replacing or destroying this object deletes the folder and
    // the files in it. Declared first, it is destroyed after the translator and the form.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TSLanguage> m_translator;
    std::unique_ptr<TestForm> m_form;
    // Messages the translator passed to its error handler during the current row, in order.
    QStringList m_reports;
};

void TranslatorTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // The folder must exist before writeLanguageFile() runs, because opening a file for writing
    // does not create its folder.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("Language")));
    const std::shared_ptr<Backend> backend = chooseBackend();
    // The translator gets the program folder, not the Language folder in it; FileName() shows that
    // it adds that part itself.
    m_translator = std::make_unique<TSLanguage>(m_folder->path(), backend->createFileAccess(),
                                                backend->createCp949Decoder());
    // The same test object serves all the rows, so reports from the row before have to be dropped
    // here.
    m_reports.clear();
    m_translator->setErrorHandler([this](const QString &message) { m_reports << message; });
    m_form = std::make_unique<TestForm>();
}

// Writes the file and then selects it, so callers can translate at once. If the open fails,
// QVERIFY records the failure and returns from this helper only; the calling test runs on.
void TranslatorTest::writeLanguageFile(const QByteArray &contents, const QString &name)
{
    QFile file(languageFolder() + u'/' + name);
    // WriteOnly empties an existing file, so writing the same name twice leaves only the new
    // contents.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // Closing flushes the buffered bytes to disk, which must happen before the translator reads
    // the file.
    file.close();
    m_translator->setFileName(name);
}

// Each row has one language file line, the component to look at, and the text and hint it must
// show afterwards. The name column needs the exact spelling of the object name, because findChild
// respects letter case.
void TranslatorTest::componentTexts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");

    const QString same = designText;
    // Without a bar the caption serves as the hint as well, but without its ampersands: Q&&A stays
    // so in the text and becomes QA in the hint.
    QTest::addRow("action: caption keeps &, hint loses it")
        << QByteArray("acTest=Q&&A 게시판") << "acTest" << "Q&&A 게시판" << "QA 게시판";
    QTest::addRow("action: its menu item follows") << QByteArray("acTest=Options|Change them")
                                                   << "mnBound" << "Options" << "Change them";
    QTest::addRow("value beginning with | changes nothing") << QByteArray("lblLabel=|only hint")
                                                           << "lblLabel" << same << designHint;
    // A bar with nothing after it is not the same as no bar: here the hint becomes empty, whereas
    // lblLabel=Font would make it "Font".
    QTest::addRow("value ending with | empties the hint") << QByteArray("lblLabel=Font|")
                                                         << "lblLabel" << "Font" << "";
    // Only the first bar splits the value: a|b|c gives the text "a" and the hint "b|c".
    QTest::addRow("second | belongs to the hint") << QByteArray("lblLabel=a|b|c") << "lblLabel"
                                                  << "a" << "b|c";
    // The pair #13#10 becomes one line break, not two, and does so in the hint too when the hint
    // is taken from the caption.
    QTest::addRow("#13#10 on a label") << QByteArray("lblLabel=one#13#10two") << "lblLabel"
                                       << "one\ntwo" << "one\ntwo";
    QTest::addRow("#13#10 on a memo") << QByteArray("Memo1=one#13#10two|h") << "Memo1"
                                      << "one\ntwo" << "h";
    // In a plain combo box the line break separates items, and the new items replace the old
    // "design". The part after the bar is not used, so the old hint stays.
    QTest::addRow("#13#10 gives combo box items, no hint")
        << QByteArray("cbPlain=red#13#10green|tip") << "cbPlain" << "red\ngreen" << designHint;
    // A class derived from the combo box keeps its items. The caption selects the one with that
    // text, and the hint is applied as on other controls.
    QTest::addRow("derived combo box is an other control") << QByteArray("cbColour=Green|tip")
                                                          << "cbColour" << "Green" << "tip";
    QTest::addRow("name in another letter case") << QByteArray("LBLlabel=upper") << "lblLabel"
                                                 << "upper" << "upper";
    // A picture keeps its own text. The part before the bar becomes the hint with its & kept,
    // unlike the action's hint, and the part after the bar is ignored.
    QTest::addRow("picture: caption with & becomes the hint")
        << QByteArray("Image1=Pay&Pal|unused") << "Image1" << same << "Pay&Pal";
    QTest::addRow("link picture is a picture") << QByteArray("simage1=Donate&|unused") << "SImage1"
                                               << same << "Donate&";
    QTest::addRow("menu item: caption only") << QByteArray("mnItem=Item|tip") << "mnItem" << "Item"
                                             << designHint;
    // A lone hyphen turns the item into a separator, for which textOf() gives "(separator)".
    QTest::addRow("menu item: - makes a separator") << QByteArray("mnItem=-") << "mnItem"
                                                    << "(separator)" << designHint;
    QTest::addRow("button") << QByteArray("btnOK=&OK|Press") << "btnOK" << "&OK" << "Press";
    QTest::addRow("check box, blank before the bar kept") << QByteArray("cbCheck=Caps Lock |c") << "cbCheck" << "Caps Lock "
                               << "c";
    QTest::addRow("group box title") << QByteArray("gbGroup=Tray|g") << "gbGroup" << "Tray" << "g";
    QTest::addRow("control inside a group box") << QByteArray("lblInGroup=inner") << "lblInGroup"
                                                << "inner" << "inner";
    QTest::addRow("line edit") << QByteArray("edLine=typed") << "edLine" << "typed" << "typed";
    QTest::addRow("number edit takes a number") << QByteArray("seSpin=42") << "seSpin" << "42"
                                                << "42";
    // A word cannot be a number, so the 8 set by the form stays, yet the hint in the same value is
    // still applied.
    QTest::addRow("number edit keeps its number for a word") << QByteArray("seSpin=many|h")
                                                            << "seSpin" << "8" << "h";
    QTest::addRow("shadowed label") << QByteArray("RxLabel1=CAPS") << "RxLabel1" << "CAPS"
                                    << "CAPS";
    QTest::addRow("a dialog's component is not the window's") << QByteArray("lblOther=x")
                                                              << "lblOther" << same << designHint;
}

void TranslatorTest::componentTexts()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    // The lines before the tested one name a timer, which has no text, and a component that does
    // not exist. The tested line can only work if the translator passes over both without
    // stopping.
    writeLanguageFile("[TestForm]\nTimer1=not a control\nnoSuchComponent=x\n" + line + "\n");
    m_translator->TranslateForm(*m_form);

    QObject *object = m_form->findChild<QObject *>(name);
    QVERIFY(object);
    QCOMPARE(textOf(object), text);
    QCOMPARE(hintOf(*object), hint);
}

// The window's own keys: Caption is taken whole, so a bar in it stays in the title, and FontSize
// accepts hexadecimal with a dollar sign, so $C is 12.
void TranslatorTest::windowKeys()
{
    writeLanguageFile("[TestForm]\nCaption=환경 설정|not split\nFontName=Comic Sans MS\n"
                      "FontSize=$C\nlblLabel=x\n");
    m_translator->TranslateForm(*m_form);
    QCOMPARE(m_form->windowTitle(), QString("환경 설정|not split"));
    QCOMPARE(m_form->font().family(), QString("Comic Sans MS"));
    QCOMPARE(m_form->font().pointSize(), 12);
    // Controls follow the window's font; one with its own font does not.
    auto *label = m_form->findChild<QLabel *>("lblLabel");
    QCOMPARE(label->font().pointSize(), 12);
    auto *led = m_form->findChild<ShadowLabel *>("RxLabel1");
    QCOMPARE(led->font().pointSize(), 3);
    QCOMPARE(led->font().family(), QString("DejaVu Sans"));
}

// The label's line comes first in the file, yet the label stays unchanged while title and font
// family are set. So the window's keys are applied before the components, and the bad size stops
// the work in between.
void TranslatorTest::fontSizeOfLettersStopsTheTranslation()
{
    writeLanguageFile("[TestForm]\nlblLabel=x\nCaption=Options\nFontName=Tahoma\nFontSize=ten\n");
    try {
        m_translator->TranslateForm(*m_form);
        // Reached only if no exception came; without it the test would pass over a missing error.
        QFAIL("no error");
    } catch (const ConversionError &error) {
        QCOMPARE(QString(error.what()), QString("'ten' is not a valid integer value"));
    }
    QCOMPARE(m_form->windowTitle(), QString("Options"));
    QCOMPARE(m_form->font().family(), QString("Tahoma"));
    QCOMPARE(m_form->font().pointSize(), 8);
    QCOMPARE(m_form->findChild<QLabel *>("lblLabel")->text(), designText);
}

// Each value with the bare file name that must be left of it. Backslashes and a drive letter count
// as separators here too, although Linux allows both in file names.
void TranslatorTest::fileNameStaysInTheLanguageFolder_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fileName");
    QTest::addRow("bare name") << "English.dat" << "English.dat";
    QTest::addRow("climbing out with backslashes") << "..\\..\\English.dat" << "English.dat";
    QTest::addRow("climbing out with slashes") << "../../etc/passwd" << "passwd";
    QTest::addRow("a drive") << "C:English.dat" << "English.dat";
    QTest::addRow("a full Windows path") << "C:\\Program Files\\Kelvo\\Language\\Korea.dat"
                                         << "Korea.dat";
}

void TranslatorTest::fileNameStaysInTheLanguageFolder()
{
    QFETCH(QString, value);
    QFETCH(QString, fileName);
    m_translator->setFileName(value);
    QCOMPARE(m_translator->FileName(), languageFolder() + u'/' + fileName);

    // What is read is that file in the Language folder, even with a file of
    // that name where the value points.
    QFile(m_folder->filePath(fileName)).open(QIODevice::WriteOnly);
    // This helper also selects the file by its bare name, so the value under test has to be set
    // again before translating.
    writeLanguageFile("[TestForm]\nlblLabel=from the Language folder\n", fileName);
    m_translator->setFileName(value);
    m_translator->TranslateForm(*m_form);
    QCOMPARE(m_form->findChild<QLabel *>("lblLabel")->text(), QString("from the Language folder"));

    // An empty name gives an empty path, not the path of the Language folder itself.
    m_translator->setFileName(QString());
    QCOMPARE(m_translator->FileName(), QString());
}

void TranslatorTest::noFileChangesNothing_data()
{
    QTest::addColumn<QString>("value");
    QTest::addRow("empty FileName") << "";
    QTest::addRow("missing file") << "Missing.dat";
    QTest::addRow("a folder") << "..";
    // Opening a pipe to read normally waits for a writer, and none ever comes here, so a
    // translator that simply opened it would hang the test.
    QTest::addRow("a named pipe, which would never end") << "Pipe.dat";
}

void TranslatorTest::noFileChangesNothing()
{
    QFETCH(QString, value);
    // The pipe is made for every row, though only the last one selects it. Mode 0600 lets the
    // test's own user open it, so permissions are not what keeps it from being read.
    QCOMPARE(::mkfifo(QFile::encodeName(languageFolder() + "/Pipe.dat").constData(), 0600), 0);
    m_translator->setFileName(value);
    m_translator->TranslateForm(*m_form);
    QCOMPARE(m_form->windowTitle(), QString("Test form"));
    QCOMPARE(m_form->findChild<QLabel *>("lblLabel")->text(), designText);
}

void TranslatorTest::codePage949FileTranslatesLikeUtf8()
{
    // "등록 정보", "폰트" and "글꼴" in code page 949.
    const QByteArray cp949("[TestForm]\n"
                           "Caption=\xB5\xEE\xB7\xCF \xC1\xA4\xBA\xB8\n"
                           "lblLabel=\xC6\xF9\xC6\xAE|\xB1\xDB\xB2\xC3\n");
    // Nothing tells the translator which encoding this is; the file is selected just as the UTF-8
    // ones are. Text, title and hint must all come out decoded.
    writeLanguageFile(cp949);
    m_translator->TranslateForm(*m_form);
    QCOMPARE(m_form->windowTitle(), QString("등록 정보"));
    QCOMPARE(m_form->findChild<QLabel *>("lblLabel")->text(), QString("폰트"));
    QCOMPARE(hintOf(*m_form->findChild<QLabel *>("lblLabel")), QString("글꼴"));
}

// The limit itself is still allowed and one byte more is not. A size of -1 asks for a pipe instead
// of a file, and sparse asks for a file that is extended without writing its contents.
void TranslatorTest::languageFileSizes_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sparse");
    QTest::addColumn<bool>("used");
    const qint64 limit = TSLanguage::maxFileSize;
    QTest::addRow("at the limit") << limit << false << true;
    QTest::addRow("a byte over it") << limit + 1 << false << false;
    QTest::addRow("200 MB") << qint64(200) * 1000 * 1000 << false << false;
    QTest::addRow("700 MB, sparse") << qint64(700) * 1000 * 1000 << true << false;
    QTest::addRow("a named pipe") << qint64(-1) << false << false;
}

// A file over the limit is reported once and then treated as missing; none
// is read whole.
void TranslatorTest::languageFileSizes()
{
    QFETCH(qint64, size);
    QFETCH(bool, sparse);
    QFETCH(bool, used);
    const QString path = languageFolder() + QStringLiteral("/English.dat");
    if (size < 0) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        // A real file's texts, then blank lines up to the size.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(smallFile), smallFile.size());
        if (sparse) {
            // Extends the file to the full size without writing 700 MB, so the row stays quick.
            QVERIFY(file.resize(size));
        } else {
            // Written in blocks of 1 MiB, the last one cut to what is left. For 200 MB, 199999970
            // bytes follow the 30 of smallFile: 190 full blocks and one of 770530 bytes. The last
            // subtraction takes left below zero and ends the loop.
            const QByteArray blanks(1 << 20, '\n');
            for (qint64 left = size - smallFile.size(); left > 0; left -= blanks.size())
                QVERIFY(file.write(blanks.constData(), std::min<qint64>(left, blanks.size())) > 0);
        }
        file.close();
        // Checks the prepared file first, so that a short write or a full disk is not mistaken for
        // a fault of the translator.
        QCOMPARE(QFileInfo(path).size(), size);
    }
    m_translator->setFileName(QStringLiteral("English.dat"));

    // Each opening of a window translates it.
    for (int opening = 0; opening < 3; ++opening)
        m_translator->TranslateForm(*m_form);

    QCOMPARE(m_form->windowTitle(), used ? QString("Translated") : QString("Test form"));
    // False for the pipe, whose size is -1: it is ignored without a report, as a missing file is.
    const bool tooLarge = size > TSLanguage::maxFileSize;
    const QString report("The language file %1 is larger than 1 MiB. It is not read, and the "
                         "windows keep the texts they show");
    // One report is expected although the window was translated three times above.
    const QStringList expected = tooLarge ? QStringList{report.arg(path)} : QStringList{};
    QCOMPARE(m_reports, expected);
    // The peak covers the whole process since it started and never falls, so memory used by
    // earlier tests counts as well. Reading the 200 MB or 700 MB file whole would push it over the
    // 100 allowed.
    const int peak = peakMegabytes();
    QVERIFY2(peak > 0 && peak < 100, qPrintable(QString("peak %1 MB").arg(peak)));
}

void TranslatorTest::readAgainOnlyWhenTheFileChanged()
{
    writeLanguageFile(smallFile, QStringLiteral("English.dat"));
    const QString path = languageFolder() + QStringLiteral("/English.dat");
    // Created after the file was written, so the opening made by that write is not in the count.
    OpenCounter counter(path);
    for (int opening = 0; opening < 3; ++opening)
        m_translator->TranslateForm(*m_form);
    // Switching to another file and back reads neither again.
    writeLanguageFile("[TestForm]\nCaption=Korean\n", QStringLiteral("Korea.dat"));
    m_translator->TranslateForm(*m_form);
    QCOMPARE(m_form->windowTitle(), QString("Korean"));
    // Selected by name only, without writing the file, so that it remains unchanged since it was
    // read.
    m_translator->setFileName(QStringLiteral("English.dat"));
    m_translator->TranslateForm(*m_form);
    QCOMPARE(m_form->windowTitle(), QString("Translated"));
    // The count has to be taken before the next write, because writeLanguageFile() opens
    // English.dat itself.
    QCOMPARE(counter.openings(), 1);

    // Changed: read again at the next translation.
    writeLanguageFile("[TestForm]\nCaption=Changed\n", QStringLiteral("English.dat"));
    m_translator->TranslateForm(*m_form);
    QCOMPARE(m_form->windowTitle(), QString("Changed"));
    // Grown too large: reported, the window keeps its texts; mended: used again.
    QVERIFY(QFile::resize(path, TSLanguage::maxFileSize + 1));
    // Two translations with the file too large, but the list below must hold a single report.
    m_translator->TranslateForm(*m_form);
    m_translator->TranslateForm(*m_form);
    QCOMPARE(m_form->windowTitle(), QString("Changed"));
    QCOMPARE(m_reports.size(), 1);
    writeLanguageFile(smallFile, QStringLiteral("English.dat"));
    m_translator->TranslateForm(*m_form);
    QCOMPARE(m_form->windowTitle(), QString("Translated"));
    // Mending the file adds no report, so the count is still the one from the oversized file.
    QCOMPARE(m_reports.size(), 1);
}

// Supplies main() with a QApplication, which the widgets need. The include below it brings in the
// meta-object code for the Q_OBJECT classes defined in this source file.
QTEST_MAIN(TranslatorTest)
#include "tst_translator.moc"
