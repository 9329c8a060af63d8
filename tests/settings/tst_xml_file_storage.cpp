// The settings store over its configuration file, with real files: what it
// reads from hand-edited files, the exact bytes it writes, and that it never
// loses a file it could not read or was not allowed to write.
#include "platform/Backend.h"
#include "settings/AppStorage.h"
#include "settings/FormStorage.h"
#include "settings/StoredValue.h"
#include "settings/XmlFileStorage.h"

#include "platform/posix/UniqueFd.h"

#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

const QString fileName = QStringLiteral("VuderAri.xml");

// KELVO_TEST_DATA is a string literal supplied from outside this code. The compiler joins it to
// the "/" beside it, so it must be a literal and not a variable.
QString fixture(const QString &name)
{
    return QStringLiteral(KELVO_TEST_DATA "/") + name;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QFileInfo also reports what the current user may do, in separate flags. Masking with these nine
// bits leaves the plain owner, group and other mode, which compares the same whoever runs the
// test.
constexpr QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Tells a file rewritten in place, which keeps its inode, from one replaced by a rename, which
// brings a new one. Gives 0 when the path cannot be examined.
ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QFile::Permissions modeOf(const QString &path)
{
    return QFileInfo(path).permissions() & modeBits;
}

// These four are the modes 0444, 0555, 0755 and 0777. The folder modes keep the execute bits,
// without which nobody could reach the entries inside.
constexpr QFile::Permissions readOnlyMode = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions folderReadOnlyMode =
    readOnlyMode | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
constexpr QFile::Permissions folderOpenMode = folderReadOnlyMode | QFile::WriteOwner;
constexpr QFile::Permissions folderWorldWritableMode =
    folderOpenMode | QFile::WriteGroup | QFile::WriteOther;

// The settings store and its file layer as the main window holds them, from
// creation and first showing to the end of the program.
class StoreRun {
public:
    explicit StoreRun(const QString &folder)
        : m_storage(std::make_unique<XmlFileStorage>(folder, chooseBackend()->createFileAccess())),
          m_store(defaultStoredValues(), *m_storage)
    {
        // Set before formShown(), so an error reported while the form is first shown is collected.
        // The handler captures this, so a StoreRun must stay where it was created.
        m_store.setErrorHandler(
            [this](const std::exception &error) { m_errors << QString::fromUtf8(error.what()); });
        m_store.formShown();
    }

    FormStorage &store() { return m_store; }
    XmlFileStorage &storage() { return *m_storage; }
    const QStringList &errors() const { return m_errors; }

    // Exit: the save at the accepted close, then the file layer's last write.
    void exit()
    {
        // The order matters: the store saves through the storage, so the storage goes last. After
        // exit() there is no storage left for storage() to return, so the tests take what they
        // need beforehand and then look at the files.
        m_store.closeAccepted();
        m_store.formDestroyed();
        m_storage.reset();
    }

private:
    // The members are created in this order and destroyed in reverse. The store is built on
    // *m_storage and so must come after it, and the error list outlives both.
    QStringList m_errors;
    std::unique_ptr<XmlFileStorage> m_storage;
    FormStorage m_store;
};

// The system's file access, with every whole-file rewrite recorded.
class CountingFileAccess final : public FileAccess {
public:
    // The list belongs to the test, because this object is owned by the storage and disappears
    // with it, while the test still counts the saves afterwards.
    explicit CountingFileAccess(QList<QByteArray> &saves) : m_saves(saves) {}

    Contents read(const QString &path, qint64 maxSize) override { return m_files->read(path, maxSize); }
    void save(const QString &path, QByteArrayView bytes) override
    {
        // The view does not own its bytes, so a copy is kept. It is recorded before the real save,
        // so an attempt that fails is counted too.
        m_saves.append(bytes.toByteArray());
        m_files->save(path, bytes);
    }
    std::optional<QString> rename(const QString &path, const QString &newPath) override
    {
        return m_files->rename(path, newPath);
    }
    void removeLeftovers(const QString &path) override { m_files->removeLeftovers(path); }
    QString fromLegacyCodePage(QByteArrayView bytes) const override
    {
        return m_files->fromLegacyCodePage(bytes);
    }
    QByteArray toNarrow(const QString &text) const override { return m_files->toNarrow(text); }

private:
    QList<QByteArray> &m_saves;
    // The calls are passed on to this real file access, so the counted saves also reach the disk.
    std::unique_ptr<FileAccess> m_files = chooseBackend()->createFileAccess();
};

using Settings = QList<std::pair<QString, QVariant>>;

// A missing xmllint fails the test instead of skipping the check. A failure here returns from this
// helper alone, so the caller has to ask whether the test has failed before it goes on.
void verifyWellFormed(const QString &path)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    QVERIFY2(!xmllint.isEmpty(), "xmllint (libxml2-utils) is needed");
    QProcess check;
    check.start(xmllint, {QStringLiteral("--noout"), path});
    QVERIFY(check.waitForFinished());
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
             check.readAllStandardError().constData());
}

} // namespace

// Lets a list of settings be a column of test data. The macro specialises a Qt template and
// therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Settings)

class XmlFileStorageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs the functions by name: the one ending in _data supplies the rows, and its
    // partner runs once for each of them.
    void handEditedFiles_data();
    void handEditedFiles();
    void savedFiles_data();
    void savedFiles();
    void everyWriteRewritesTheFileAndNothingReloads();
    void oneSaveRewritesTheFileOnce();
    void folderIsCreatedAndPermissionsKept();
    void whatIsWrittenIsReadBack_data();
    void whatIsWrittenIsReadBack();
    void fileOverTheLimitIsNotRead_data();
    void fileOverTheLimitIsNotRead();

    void unreadableFileIsReportedAndKept_data();
    void unreadableFileIsReportedAndKept();
    void earlierCopiesAreNeverOverwritten();
    void notARegularFileIsLeftAlone_data();
    void notARegularFileIsLeftAlone();
    void fileTheUserCannotOpenIsKept();
    void brokenFileThatCannotBeRenamedIsLeftAlone();
    void readOnlyFileIsNeverWritten_data();
    void readOnlyFileIsNeverWritten();
    void unwritableFolder_data();
    void unwritableFolder();
    void leftoversOfKilledSaves_data();
    void leftoversOfKilledSaves();

private:
    // A folder below the temporary one, not the temporary one itself. Its permissions can be taken
    // away, and the copied helper and the file "outside" can lie beside it without appearing in
    // folderEntries().
    QString folder() const { return m_dir->path() + QStringLiteral("/program"); }
    QString file() const { return folder() + QLatin1Char('/') + fileName; }
    void install(const QString &fixtureName);
    QStringList folderEntries() const;
    QStringList runHelper(const QStringList &arguments);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Root ignores permission bits; such cases then run the helper as nobody.
    bool m_privileged = false;
};

// Finds out by trying: the folder gets mode 0555, and if a file can still be created in it,
// permission bits do not bind this process. The answer decides how runHelper() starts the helper
// and which data rows exist.
void XmlFileStorageTest::initTestCase()
{
    QTemporaryDir probe;
    QVERIFY(QFile::setPermissions(probe.path(), folderReadOnlyMode));
    QFile file(probe.filePath(QStringLiteral("probe")));
    m_privileged = file.open(QIODevice::WriteOnly);
    // Write permission comes back so that the temporary folder can be emptied and removed.
    QFile::setPermissions(probe.path(), folderOpenMode);
}

void XmlFileStorageTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(folder()));
}

void XmlFileStorageTest::cleanup()
{
    // Some tests leave the folder without write permission, and then its entries could not be
    // deleted. Qt Test calls this after a failed test too, so the folder is opened again either
    // way.
    QFile::setPermissions(folder(), folderOpenMode);
    m_dir.reset();
}

void XmlFileStorageTest::install(const QString &fixtureName)
{
    // QFile::copy() refuses to overwrite, so a test that already has a settings file must remove
    // it first. The copy also takes over the fixture's permissions, so the mode is set to 0644
    // next, whatever the source tree has.
    QVERIFY(QFile::copy(fixture(fixtureName), file()));
    QVERIFY(QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther));
}

QStringList XmlFileStorageTest::folderEntries() const
{
    // The System flag makes sockets, named pipes and dangling links appear on Unix; the tests with
    // such entries rely on it. Sorting by name lets the result be compared as a list.
    return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                        QDir::System,
                                    QDir::Name);
}

// Runs the helper program on folder(), as nobody when this test is privileged,
// and gives the lines it printed.
QStringList XmlFileStorageTest::runHelper(const QStringList &arguments)
{
    QString program = QStringLiteral(SETTINGS_STORE_HELPER);
    QStringList command = arguments;
    if (m_privileged) {
        // setpriv changes the user and then runs the program, so the helper is bound by the
        // permission bits that this process ignores.
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            return {
                QStringLiteral("error: setpriv (util-linux) is needed to drop root's privileges")};
        // nobody must be able to reach the folder and the helper, wherever
        // the build tree lies.
        QFile::setPermissions(m_dir->path(), folderReadOnlyMode | QFile::WriteOwner);
        const QString copy = m_dir->filePath(QStringLiteral("settings_store_helper"));
        // Copied once for each temporary folder; a second call in the same test uses the copy that
        // is there, since QFile::copy() would fail on it.
        if (!QFile::exists(copy) && !QFile::copy(program, copy))
            return {QStringLiteral("error: cannot copy the helper to ") + copy};
        // The options belong to setpriv and must come before the program; the helper's own
        // arguments follow. Clearing the supplementary groups keeps root's groups from giving
        // access that nobody should not have.
        command = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                              QStringLiteral("--clear-groups"), copy} +
                  arguments;
        program = setpriv;
    }
    QProcess helper;
    helper.start(program, command);
    // A failure is returned as a line of output, so the caller's comparison fails and shows the
    // reason, with what the helper wrote to standard error.
    if (!helper.waitForFinished(30000) || helper.exitCode() != 0)
        return {QStringLiteral("error: the helper failed: ") +
                QString::fromUtf8(helper.readAllStandardError())};
    return QString::fromUtf8(helper.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void XmlFileStorageTest::handEditedFiles_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    // The expected value is a QVariant so that one column can hold numbers, booleans and texts;
    // its kind is part of what the test compares.
    const auto row = [](const char *input, const char *name, const QVariant &expected) {
        QTest::addRow("%s %s", input, name)
            << QString::fromLatin1(input) << QString::fromLatin1(name) << expected;
    };
    row("hand-edited.xml", "AlignType", 7);
    row("hand-edited.xml", "FontName", QStringLiteral("Fish & Chips"));
    // An element that is present but holds no whole number gives -1, not the built-in value, which
    // is 3 for FontSize. The built-in value is for an element that is absent, as with Language
    // below.
    row("hand-edited.xml", "FontSize", -1);       // a word
    row("hand-edited.xml", "isCapsLed", true);    // yes
    row("hand-edited.xml", "isNumLed", true);     // 1
    row("hand-edited.xml", "isScrollLed", false); // 0
    row("hand-edited.xml", "CapsOnColor", -255);
    row("hand-edited.xml", "NumOnColor", -1);      // an empty-element tag
    row("hand-edited.xml", "ScrollOnColor", -1);   // a fraction
    row("hand-edited.xml", "isCapsIcon", false);   // another word
    row("hand-edited.xml", "isNumIcon", false);    // n
    row("hand-edited.xml", "isScrollIcon", true);  // a number not zero
    row("hand-edited.xml", "AutoStart", true);     // TrUe
    row("hand-edited.xml", "Language", QString()); // absent: the default
    row("references.xml", "FontName", QStringLiteral("AT&T <Bold> ABC &amp; &nbsp; &#x;"));
    row("korean-font.xml", "FontName", QStringLiteral("맑은 고딕"));
    row("korean-font-raw.xml", "FontName", QStringLiteral("맑은 고딕"));
    row("two-fontnames.xml", "FontName", QStringLiteral("Courier"));
    row("two-fontnames.xml", "AlignType", 1);
    row("case-insensitive.xml", "AlignType", 5);
    row("case-insensitive.xml", "isNumLed", false);
    row("case-insensitive.xml", "FontName", QStringLiteral("MS Sans Serif"));
    row("root-other-case.xml", "AlignType", 3);
    row("another-root.xml", "AlignType", 3);
    row("no-declaration.xml", "FontSize", 12);
    row("version-minus-one.xml", "AlignType", 3);
    row("version-minus-one.xml", "FontName", QStringLiteral("MS Sans Serif"));
    row("version-word.xml", "AlignType", 3);
    row("leading-bytes.xml", "AlignType", 6);
    row("unknown-kept.xml", "AlignType", 5);
    row("non-ascii-name.xml", "AlignType", 5);
    // Not UTF-8: the Windows program's code page 949.
    row("cp949-font.xml", "FontName", QStringLiteral("굴림"));
    row("cp949-font-raw.xml", "FontName", QStringLiteral("나눔고딕"));
    // Bytes that fit neither UTF-8 nor code page 949 show as replacement characters. A row of
    // savedFiles() covers writing this same file again.
    row("cp949-font-raw.xml", "Language", QStringLiteral("\uFFFD\uFFFD")); // neither
}

void XmlFileStorageTest::handEditedFiles()
{
    QFETCH(QString, input);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    install(input);
    StoreRun run(folder());
    // Odd values, repeated elements and old encodings are all read without a message; errors are
    // for files that cannot be used.
    QCOMPARE(run.errors(), QStringList());
    const QVariant value = run.store().readValue(name);
    // Compared first because two QVariants of different numeric kinds can be equal: the number 1
    // equals true. Without this line a boolean read as a number would pass.
    QCOMPARE(value.typeId(), expected.typeId());
    QCOMPARE(value, expected);
}

void XmlFileStorageTest::savedFiles_data()
{
    // An empty input means that no file exists at the start. The settings are set after loading,
    // and expected names the fixture that the file must match byte for byte after exit.
    QTest::addColumn<QString>("input");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("expected");

    // Used by the rows that need a settled language. Without it a first run writes the different
    // file of the row "language never settled".
    const std::pair<QString, QVariant> english{QStringLiteral("Language"),
                                               QStringLiteral("English")};
    QTest::addRow("first run") << QString() << Settings{english} << "first-run.xml";
    QTest::addRow("language never settled") << QString() << Settings{} << "first-run-unsettled.xml";
    QTest::addRow("Korean font name")
        << QString() << Settings{english, {QStringLiteral("FontName"), QStringLiteral("맑은 고딕")}}
        << "korean-font.saved.xml";
    QTest::addRow("escaped font name")
        << QString()
        << Settings{english, {QStringLiteral("FontName"), QStringLiteral("Fish & Chips <\"'> ±")}}
        << "ampersand-font.saved.xml";
    QTest::addRow("unknown items kept")
        << "unknown-kept.xml" << Settings{english} << "unknown-kept.saved.xml";
    QTest::addRow("another root") << "another-root.xml" << Settings{english}
                                  << "another-root.saved.xml";
    QTest::addRow("two FontName elements")
        << "two-fontnames.xml"
        << Settings{english, {QStringLiteral("FontName"), QStringLiteral("Tahoma")}}
        << "two-fontnames.saved.xml";
    QTest::addRow("values appended after the file's own")
        << "partial-english.xml" << Settings{} << "partial-english.saved.xml";
    QTest::addRow("name beyond ASCII kept")
        << "non-ascii-name.xml" << Settings{english} << "non-ascii-name.saved.xml";
    // Input and expected output are the same fixture: with nothing changed, the references for the
    // old code page must not be turned into UTF-8.
    QTest::addRow("code page 949 kept byte for byte")
        << "cp949-font.xml" << Settings{} << "cp949-font.xml";
    QTest::addRow("raw code page 949 and bytes of no code page kept")
        << "cp949-font-raw.xml" << Settings{} << "cp949-font-raw.saved.xml";
    QTest::addRow("code page 949 name replaced")
        << "cp949-font.xml" << Settings{{QStringLiteral("FontName"), QStringLiteral("Tahoma")}}
        << "cp949-font-replaced.saved.xml";
    QTest::addRow("no declaration")
        << "no-declaration.xml" << Settings{english} << "no-declaration.saved.xml";
}

void XmlFileStorageTest::savedFiles()
{
    QFETCH(QString, input);
    QFETCH(Settings, settings);
    QFETCH(QString, expected);
    if (!input.isEmpty())
        install(input);

    StoreRun first(folder());
    QCOMPARE(first.errors(), QStringList());
    for (const auto &[name, value] : settings)
        first.store().setValue(name, value);
    // Read before exit(), which takes the storage away, and compared with what the second run
    // loads.
    const QString fontName = first.store().readString(QStringLiteral("FontName"));
    first.exit();
    QCOMPARE(contents(file()), contents(fixture(expected)));
    verifyWellFormed(file());
    // A failed check inside verifyWellFormed() has returned to this point, not left the test, so
    // the second run is stopped here.
    if (QTest::currentTestFailed())
        return;

    // A second run reads back what was written and writes the same bytes.
    StoreRun second(folder());
    QCOMPARE(second.errors(), QStringList());
    QCOMPARE(second.store().readString(QStringLiteral("FontName")), fontName);
    // The second run changes nothing, so its save must give the same bytes. A difference would
    // mean that the file drifts a little with each start.
    second.exit();
    QCOMPARE(contents(file()), contents(fixture(expected)));
    // One entry in the folder also shows that no temporary file and no .broken copy was left by
    // the two runs.
    QCOMPARE(folderEntries(), QStringList{fileName});
}

void XmlFileStorageTest::everyWriteRewritesTheFileAndNothingReloads()
{
    // Works on the storage without a store, so each write call stands alone and goes to the disk
    // at once.
    auto storage = std::make_unique<XmlFileStorage>(folder(), chooseBackend()->createFileAccess());
    // Creating the storage does not create the file; the first write does.
    QVERIFY(!QFile::exists(file()));
    storage->writeInteger(QStringLiteral("KelvoLDE\\AlignType"), 5);
    QVERIFY(contents(file()).contains("<AlignType>5</AlignType>\r\n"));

    // A change on disk is not read again, and the next write replaces it.
    QFile::remove(file());
    // The file was removed above because install() cannot overwrite. The fixture now on disk holds
    // AlignType 7, which the storage must not notice.
    install(QStringLiteral("hand-edited.xml"));
    // 5 is the value written earlier, kept in memory. FontSize was not written, so its fallback 8
    // comes back although the file on disk now has a FontSize element.
    QCOMPARE(storage->readInteger(QStringLiteral("KelvoLDE\\AlignType"), 0), 5);
    QCOMPARE(storage->readInteger(QStringLiteral("KelvoLDE\\FontSize"), 8), 8);
    storage->writeBoolean(QStringLiteral("KelvoLDE\\AutoStart"), true);
    // The exact layout: "\r\n" line ends, two blanks for each level and booleans in capitals. None
    // of the installed file is left, because the document in memory replaces it whole.
    QCOMPARE(contents(file()), QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                                          "<Configuration>\r\n"
                                          "  <KelvoLDE>\r\n"
                                          "    <AlignType>5</AlignType>\r\n"
                                          "    <AutoStart>TRUE</AutoStart>\r\n"
                                          "  </KelvoLDE>\r\n"
                                          "</Configuration>\r\n"));

    // The file layer writes once more when it is destroyed.
    QFile::remove(file());
    // Nothing has changed since the last write, and the file is gone, so its return shows that
    // destroying the storage writes in any case.
    storage.reset();
    QVERIFY(contents(file()).contains("<AutoStart>TRUE</AutoStart>"));
}

// A save of the store reaches the file in one rewrite (one temporary file, one
// rename), holding all it wrote; a single write outside a save in one too.
void XmlFileStorageTest::oneSaveRewritesTheFileOnce()
{
    // Declared before the storage, because the counting file access refers to it until the storage
    // is destroyed.
    QList<QByteArray> saves;
    auto storage =
        std::make_unique<XmlFileStorage>(folder(), std::make_unique<CountingFileAccess>(saves));
    FormStorage store(defaultStoredValues(), *storage);
    store.formShown();
    // Showing the form reads but does not write, so a program that is merely started leaves no
    // file.
    QCOMPARE(saves.size(), 0);

    store.setValue(QStringLiteral("AlignType"), 7);
    store.saveSettings();
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.last(), contents(file()));
    // By the layout checked in the test above, the declaration and the opening and closing tags of
    // the two outer elements take five lines. That leaves 15 lines for their content.
    QCOMPARE(saves.last().count("\r\n"), 20);
    QVERIFY(saves.last().contains("<AlignType>7</AlignType>"));

    // Written past the store, which does not learn of it: the file now has 12 while the store
    // still holds its own FontSize, 3.
    storage->writeInteger(QStringLiteral("KelvoLDE\\FontSize"), 12);
    QCOMPARE(saves.size(), 2);
    QVERIFY(contents(file()).contains("<FontSize>12</FontSize>"));

    // Updates nest: the outermost one writes.
    {
        // Holds back the rewrite until the end of this block. The save inside it then adds no
        // write of its own, so the count is still 2 at the last line of the block.
        const AppStorageUpdate update(*storage);
        store.saveSettings();
        storage->writeBoolean(QStringLiteral("KelvoLDE\\Extra"), true);
        QCOMPARE(saves.size(), 2);
    }
    QCOMPARE(saves.size(), 3);
    // The save of the store put its own 3 over the 12 written directly. Extra is no value of the
    // store, but it was written within the same update and so reaches the file in the same
    // rewrite.
    QVERIFY(saves.last().contains("<FontSize>3</FontSize>"));
    QVERIFY(saves.last().contains("<Extra>TRUE</Extra>"));

    // Exit: the save at the accepted close, then the file layer's last write.
    store.closeAccepted();
    store.formDestroyed();
    storage.reset();
    // Three so far, one for the accepted close and one for the destroyed storage. The last two
    // hold the same bytes, since nothing changed between them.
    QCOMPARE(saves.size(), 5);
    QCOMPARE(saves.at(3), saves.at(4));
}

void XmlFileStorageTest::folderIsCreatedAndPermissionsKept()
{
    // Two levels are missing, so creating just the last folder would not be enough.
    const QString missing = folder() + QStringLiteral("/not/yet");
    StoreRun created(missing);
    created.exit();
    QCOMPARE(contents(missing + QLatin1Char('/') + fileName),
             contents(fixture("first-run-unsettled.xml")));

    install(QStringLiteral("first-run.xml"));
    // Mode 0640 differs from the 0644 that install() sets. A rewrite that made a new file with a
    // usual mode would therefore be noticed.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(file(), mode));
    StoreRun run(folder());
    run.store().setValue(QStringLiteral("AlignType"), 9);
    run.exit();
    QVERIFY(contents(file()).contains("<AlignType>9</AlignType>"));
    QCOMPARE(modeOf(file()), mode);
}

void XmlFileStorageTest::whatIsWrittenIsReadBack_data()
{
    // The number of quotes in the font name, or -1 to have the test work out a name that makes the
    // file the wanted size. The second column counts in that case alone.
    QTest::addColumn<qint64>("quotes");
    QTest::addColumn<qint64>("overLimit"); // bytes the written file would be over the limit
    QTest::addColumn<bool>("written");

    // Each quote is written as the six bytes of &quot;.
    QTest::addRow("3,000,000 quotes") << qint64(3'000'000) << qint64(-1) << false;
    QTest::addRow("exactly at the limit") << qint64(-1) << qint64(0) << true;
    QTest::addRow("one byte over the limit") << qint64(-1) << qint64(1) << false;
}

// A value that would make the file larger than the reader takes is not
// written: the file on disk stays the last one the reader can read.
void XmlFileStorageTest::whatIsWrittenIsReadBack()
{
    QFETCH(qint64, quotes);
    QFETCH(qint64, overLimit);
    QFETCH(bool, written);

    StoreRun small(folder());
    small.store().setValue(QStringLiteral("FontName"), QStringLiteral("a"));
    small.exit();
    const QByteArray before = contents(file());

    // A length of -1 gives an empty string here, which the next block replaces.
    QString fontName(quotes, QLatin1Char('"'));
    if (quotes < 0) {
        // The file with FontName "a" is before.size(); every quote adds five bytes more.
        const qint64 needed = XmlFileStorage::maxFileSize + overLimit - before.size() + 1;
        // needed is the space for the name alone: the wanted size less the small file, plus one
        // for the "a" that goes away. Quotes fill it in steps of six and plain letters take the
        // rest. For needed = 20 that is 3 quotes and 2 letters, 18 + 2 bytes.
        fontName = QString(needed / 6, QLatin1Char('"')) + QString(needed % 6, QLatin1Char('a'));
    }
    StoreRun big(folder());
    big.store().setValue(QStringLiteral("FontName"), fontName);
    big.exit();
    if (written) {
        QCOMPARE(QFileInfo(file()).size(), XmlFileStorage::maxFileSize + overLimit);
    } else {
        // The refused write must leave the earlier file whole, not cut short or emptied.
        QCOMPARE(contents(file()), before);
    }
    QCOMPARE(folderEntries(), QStringList{fileName});

    // A fresh start proves that the file left behind can be read: with the long name if it was
    // written, else with the "a" from before.
    StoreRun next(folder());
    QCOMPARE(next.errors(), QStringList());
    QCOMPARE(next.store().readString(QStringLiteral("FontName")),
             written ? fontName : QStringLiteral("a"));
}

void XmlFileStorageTest::fileOverTheLimitIsNotRead_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addRow("at the limit") << XmlFileStorage::maxFileSize;
    QTest::addRow("one byte over") << XmlFileStorage::maxFileSize + 1;
}

void XmlFileStorageTest::fileOverTheLimitIsNotRead()
{
    QFETCH(qint64, size);
    // The fixture is grown with line feeds after its last tag, which do not change its meaning, so
    // size is the one thing that differs between the rows.
    install(QStringLiteral("partial-english.xml"));
    QFile padded(file());
    QVERIFY(padded.open(QIODevice::Append));
    QVERIFY(padded.write(QByteArray(size - padded.size(), '\n')) >= 0);
    // Closing writes out what is still buffered; without it the size checked next could be too
    // small.
    padded.close();
    QCOMPARE(QFileInfo(file()).size(), size);

    StoreRun run(folder());
    // The limit is inclusive. A file of exactly maxFileSize bytes is read, as a file of that size
    // is also written.
    if (size <= XmlFileStorage::maxFileSize) {
        QCOMPARE(run.errors(), QStringList());
        QCOMPARE(run.store().readString(QStringLiteral("Language")), QStringLiteral("English"));
    } else {
        // One message, not one for each value that could not be loaded.
        QCOMPARE(run.errors().size(), 1);
        QVERIFY2(run.errors().first().contains(QStringLiteral("is larger than 16 MiB")),
                 qPrintable(run.errors().first()));
    }
}

void XmlFileStorageTest::unreadableFileIsReportedAndKept_data()
{
    QTest::addColumn<QString>("input");
    // The part of the message that varies. It names the line of the fault and, for a wrong end
    // tag, also the line of the start tag it should have closed.
    QTest::addColumn<QString>("fault");

    QTest::addRow("element not closed")
        << "broken-unclosed.xml"
        << "line 5: the end tag </Configuration> does not match the start tag <KelvoLDE> on line 3";
    QTest::addRow("text before the root") << "broken-text-before.xml"
                                          << "line 1: text before the first element";
    QTest::addRow("wrong end tag")
        << "broken-mismatch.xml"
        << "line 5: the end tag </Aligntype> does not match the start tag <AlignType> on line 5";
    QTest::addRow("cut short") << "broken-truncated.xml"
                               << "line 11: the tag <CapsOnC> is not closed";
    QTest::addRow("empty") << "broken-empty.xml"
                           << "line 1: the file holds no element";
}

void XmlFileStorageTest::unreadableFileIsReportedAndKept()
{
    QFETCH(QString, input);
    QFETCH(QString, fault);
    install(input);

    StoreRun run(folder());
    // The whole text is compared, since it is what tells the user where the old settings went.
    QCOMPARE(
        run.errors(),
        QStringList{QStringLiteral("The settings file %1 cannot be read: %2. The built-in "
                                   "settings are used; the file is kept as VuderAri.xml.broken")
                        .arg(file(), fault)});
    // 3 is the built-in AlignType, so nothing from the broken file was taken over.
    QCOMPARE(run.store().readInteger(QStringLiteral("AlignType")), 3);
    // The file is renamed during the start already, and no new one appears until something is
    // written.
    QCOMPARE(folderEntries(), QStringList{fileName + QStringLiteral(".broken")});

    run.store().setValue(QStringLiteral("Language"), QStringLiteral("English"));
    run.exit();
    QCOMPARE(folderEntries(), (QStringList{fileName, fileName + QStringLiteral(".broken")}));
    QCOMPARE(contents(file() + QStringLiteral(".broken")), contents(fixture(input)));
    // With the language settled, the new file equals that of a first run: the broken file leaves
    // no trace in it.
    QCOMPARE(contents(file()), contents(fixture("first-run.xml")));
}

void XmlFileStorageTest::earlierCopiesAreNeverOverwritten()
{
    // The names are tried in order, with no .broken.1: first .broken, then .broken.2, and so the
    // next free one is .broken.3.
    for (const QString &earlier : {QStringLiteral(".broken"), QStringLiteral(".broken.2")}) {
        QFile copy(file() + earlier);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        // Each earlier copy holds its own suffix, so a mix-up between the two would show as well
        // as an overwrite.
        copy.write("earlier " + earlier.toUtf8());
    }
    install(QStringLiteral("broken-unclosed.xml"));
    StoreRun run(folder());
    QCOMPARE(run.errors().size(), 1);
    QVERIFY2(
        run.errors().first().endsWith(QStringLiteral("the file is kept as VuderAri.xml.broken.3")),
        qPrintable(run.errors().first()));
    run.exit();
    QCOMPARE(contents(file() + QStringLiteral(".broken")), QByteArray("earlier .broken"));
    QCOMPARE(contents(file() + QStringLiteral(".broken.2")), QByteArray("earlier .broken.2"));
    QCOMPARE(contents(file() + QStringLiteral(".broken.3")),
             contents(fixture("broken-unclosed.xml")));
    // No language was set in this run, so the new file is the one with an unsettled language.
    QCOMPARE(contents(file()), contents(fixture("first-run-unsettled.xml")));
}

void XmlFileStorageTest::notARegularFileIsLeftAlone_data()
{
    // Used twice: it picks the entry to create and is the wording expected in the message.
    QTest::addColumn<QString>("kind");
    QTest::addRow("folder") << "a folder";
    QTest::addRow("named pipe") << "a named pipe";
    QTest::addRow("socket") << "a socket";
    QTest::addRow("link to a device") << "a device";
}

// Nothing but a regular file is opened: a named pipe would block the start.
// It is reported, never renamed or replaced, and nothing is written.
void XmlFileStorageTest::notARegularFileIsLeftAlone()
{
    QFETCH(QString, kind);
    const QByteArray path = QFile::encodeName(file());
    // Made for every row, though one row binds it. The descriptor stays open until the test ends
    // and is then closed by its owner.
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM, 0));
    if (kind == "a folder") {
        // The folder inside keeps this one from being empty, so it could not be removed by a plain
        // rmdir.
        QVERIFY(QDir().mkpath(file() + QStringLiteral("/inside")));
    } else if (kind == "a named pipe") {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (kind == "a socket") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a short fixed array. The path must be strictly shorter, which leaves room
        // for the final zero that the cleared structure already holds.
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(socket.get(), reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else {
        // Here the entry is a link. The kind reported is that of its target, so the link is
        // followed before the decision.
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), file()));
    }
    struct stat before {};
    // lstat looks at the entry itself, so for the link it gives the link's own inode and not that
    // of /dev/null.
    QCOMPARE(::lstat(path.constData(), &before), 0);

    StoreRun run(folder());
    QCOMPARE(run.errors(),
             QStringList{QStringLiteral("The settings file %1 is %2, not a regular file. The "
                                        "built-in settings are used and the file is left as it is")
                             .arg(file(), kind)});
    // Read-only from the start, so the value set next and the save at exit must not reach the
    // disk.
    QVERIFY(run.storage().isReadOnly());
    run.store().setValue(QStringLiteral("FontName"), QStringLiteral("Tahoma"));
    run.exit();

    struct stat after {};
    QCOMPARE(::lstat(path.constData(), &after), 0);
    // The same inode and mode mean the same entry: st_mode also holds the kind, so a regular file
    // put in its place would be noticed.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(folderEntries(), QStringList{fileName});
}

// Another user's file with no read permission for this one, in a folder this
// user may write: reported, and renamed aside before the first write.
void XmlFileStorageTest::fileTheUserCannotOpenIsKept()
{
    install(QStringLiteral("hand-edited.xml"));
    // As root the file belongs to root and the helper runs as nobody, so mode 0600 shuts it out.
    // Otherwise the file is the user's own and has to lose its owner's read bit.
    QVERIFY(QFile::setPermissions(file(), m_privileged ? QFile::ReadOwner | QFile::WriteOwner
                                                       : QFile::WriteOwner));
    // Renaming needs write permission on the folder, not on the file. The helper may be nobody, so
    // the folder is opened to everyone.
    QVERIFY(QFile::setPermissions(folder(), folderWorldWritableMode));

    const QStringList lines =
        runHelper({QStringLiteral("save"), folder(), QStringLiteral("Tahoma")});
    QCOMPARE(lines.size(), 3);
    // Only the start and the end are compared, because the system's own reason stands between
    // them.
    QVERIFY2(lines.at(0).startsWith(
                 QStringLiteral("error: The settings file %1 cannot be opened: ").arg(file())),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(0).endsWith(QStringLiteral("the file is kept as VuderAri.xml.broken")),
             qPrintable(lines.at(0)));
    // The file could not be read, so the built-in font is restored; the new one is then kept, as
    // the old file is out of the way.
    QCOMPARE(lines.mid(1), (QStringList{QStringLiteral("restored: MS Sans Serif"),
                                        QStringLiteral("kept: Tahoma")}));

    // The kept copy still has the mode without read permission, so this test gives itself access
    // before comparing.
    QFile::setPermissions(file() + QStringLiteral(".broken"), QFile::ReadOwner);
    QCOMPARE(contents(file() + QStringLiteral(".broken")), contents(fixture("hand-edited.xml")));
    QVERIFY(contents(file()).contains("<FontName>Tahoma</FontName>"));
}

// A broken file in a folder the user may not write cannot be renamed aside:
// the message says so, and the file is never written over.
void XmlFileStorageTest::brokenFileThatCannotBeRenamedIsLeftAlone()
{
    install(QStringLiteral("broken-unclosed.xml"));
    // With mode 0555 the entries can be reached and read but not renamed, created or deleted.
    QVERIFY(QFile::setPermissions(folder(), folderReadOnlyMode));

    const QStringList lines =
        runHelper({QStringLiteral("save"), folder(), QStringLiteral("Tahoma")});
    const QString error =
        QStringLiteral("error: The settings file %1 cannot be read: line 5: the end tag "
                       "</Configuration> does not match the start tag <KelvoLDE> on line 3. The "
                       "built-in settings are used and the file is left as it is: renaming it "
                       "to VuderAri.xml.broken failed: Permission denied")
            .arg(file());
    // The same error stands after "kept: " too, because the broken file is still under its own
    // name and the new font was not stored.
    QCOMPARE(lines, (QStringList{error, QStringLiteral("restored: MS Sans Serif"),
                                 QStringLiteral("kept: ") + error}));
    QCOMPARE(contents(file()), contents(fixture("broken-unclosed.xml")));
    QCOMPARE(folderEntries(), QStringList{fileName});
}

void XmlFileStorageTest::readOnlyFileIsNeverWritten_data()
{
    QTest::addColumn<QString>("input");
    // The expected end of the message; empty means that the file is read without an error.
    QTest::addColumn<QString>("error");

    QTest::addRow("readable") << "hand-edited.xml" << QString();
    QTest::addRow("unreadable") << "broken-unclosed.xml"
                                << "The built-in settings are used and the file is left as it is";
}

// No write permission bit at all: read-only whoever runs the program, root too.
void XmlFileStorageTest::readOnlyFileIsNeverWritten()
{
    QFETCH(QString, input);
    QFETCH(QString, error);
    install(input);
    QVERIFY(QFile::setPermissions(file(), readOnlyMode));
    // Equal bytes alone would not show a rewrite with the same contents; the modification time
    // does.
    const QDateTime modified = QFileInfo(file()).lastModified();

    StoreRun run(folder());
    QVERIFY(run.storage().isReadOnly());
    if (error.isEmpty()) {
        // Being read-only is no error in itself: the values are loaded and no message is given.
        QCOMPARE(run.errors(), QStringList());
        QCOMPARE(run.store().readString(QStringLiteral("FontName")),
                 QStringLiteral("Fish & Chips"));
        run.store().setValue(QStringLiteral("FontName"), QStringLiteral("Tahoma"));
        run.store().saveSettings();
        // Not even the document takes the value.
        QCOMPARE(run.storage().readString(QStringLiteral("KelvoLDE\\FontName"), QString()),
                 QStringLiteral("Fish & Chips"));
    } else {
        QCOMPARE(run.errors().size(), 1);
        // The message stops there, without a word about a kept copy or a failed rename, so no
        // rename is reported for a read-only file.
        QVERIFY2(run.errors().first().endsWith(error), qPrintable(run.errors().first()));
    }
    run.exit();

    QCOMPARE(contents(file()), contents(fixture(input)));
    QCOMPARE(QFileInfo(file()).lastModified(), modified);
    QCOMPARE(modeOf(file()), readOnlyMode);
    // No .broken copy either: a read-only file that cannot be read stays under its own name.
    QCOMPARE(folderEntries(), QStringList{fileName});
}

void XmlFileStorageTest::unwritableFolder_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::addRow("file writable") << true;
    // Giving a file to another user takes root's rights, so this row exists only when the test has
    // them.
    if (m_privileged)
        QTest::addRow("file of another user") << false;
}

// A folder the user may not write: a file the user may write is rewritten in
// place; else every write fails without a word, the file stays as it was,
// and the store and the document keep the new value.
void XmlFileStorageTest::unwritableFolder()
{
    QFETCH(bool, fileWritable);
    install(QStringLiteral("partial-english.xml"));
    // The helper runs as nobody when this test is privileged.
    if (m_privileged && fileWritable)
        QCOMPARE(::chown(QFile::encodeName(file()).constData(), 65534, 65534), 0);
    // Taken after the change of owner, so they describe the file exactly as the helper finds it.
    const QFile::Permissions mode = modeOf(file());
    const ino_t inode = inodeOf(file());
    // Set last, because install() has to create the file in the folder first.
    QVERIFY(QFile::setPermissions(folder(), folderReadOnlyMode));

    const QStringList lines =
        runHelper({QStringLiteral("save"), folder(), QStringLiteral("Tahoma")});
    // Both rows expect the same two lines and no error, even where the write failed. What tells
    // them apart is the file on disk.
    QCOMPARE(lines, (QStringList{QStringLiteral("restored: MS Sans Serif"),
                                 QStringLiteral("kept: Tahoma")}));
    QCOMPARE(folderEntries(), QStringList{fileName});
    // The same inode shows that the file was written in place; a temporary file renamed over it
    // would have brought a new one.
    QCOMPARE(inodeOf(file()), inode);
    QCOMPARE(modeOf(file()), mode);
    if (!fileWritable) {
        QCOMPARE(contents(file()), contents(fixture("partial-english.xml")));
        return;
    }
    // The saved fixture has the built-in font. Replacing that name gives the file expected after a
    // save with Tahoma.
    QByteArray expected = contents(fixture("partial-english.saved.xml"));
    expected.replace("MS Sans Serif", "Tahoma");
    QCOMPARE(contents(file()), expected);
}

void XmlFileStorageTest::leftoversOfKilledSaves_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");

    // The kind is part of the row's name because several rows share one entry name and would
    // otherwise look the same in the results.
    const auto row = [](const char *entry, const char *kind, bool removed) {
        QTest::addRow("%s %s", kind, entry)
            << QString::fromLatin1(entry) << QString::fromLatin1(kind) << removed;
    };
    // The one row that is removed: a regular file with one name, not locked, with exactly six
    // characters after ".saving-". Each other row differs from it in one respect and must stay,
    // for example AbC12 with five characters or AbC1234 with seven.
    row("VuderAri.xml.saving-AbC123", "file", true);
    row("VuderAri.xml.saving-AbC123", "file of a running save", false);
    row("VuderAri.xml.saving-AbC123", "file with a second name", false);
    row("VuderAri.xml.saving-AbC123", "link", false);
    row("VuderAri.xml.saving-AbC123", "folder", false);
    row("VuderAri.xml.saving-AbC12", "file", false);
    row("VuderAri.xml.saving-AbC1234", "file", false);
    row("VuderAri.xml.AbC123", "file", false);
    row("VuderAri.xml.backup", "file", false);
    row("Other.xml.saving-AbC123", "file", false);
    if (m_privileged)
        row("VuderAri.xml.saving-AbC123", "file of another user", false);
}

// A save killed before its rename leaves its temporary file behind; the next
// start removes it, and nothing that is not such a leftover.
void XmlFileStorageTest::leftoversOfKilledSaves()
{
    QFETCH(QString, entry);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    install(QStringLiteral("partial-english.xml"));
    const QString path = folder() + QLatin1Char('/') + entry;
    // Lies beside the program folder, so it is not counted in folderEntries(). The link and the
    // second name lead to it, and its contents show whether following them did harm.
    const QString outside = m_dir->filePath(QStringLiteral("outside"));
    QFile other(outside);
    QVERIFY(other.open(QIODevice::WriteOnly));
    QVERIFY(other.write("precious") == 8);
    // Closed first so that its bytes are on disk before the entry is linked and the store starts.
    other.close();
    // Declared outside the branches so that the lock lasts while the store starts below. In the
    // other rows it holds nothing.
    UniqueFd held;
    if (kind == "link") {
        QVERIFY(QFile::link(outside, path));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "file with a second name") {
        // A hard link: path and outside are one file with two names, which sets it apart from a
        // temporary file left by a save.
        QCOMPARE(::link(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()),
                 0);
    } else {
        QVERIFY(QFile::copy(fixture("first-run.xml"), path));
        if (kind == "file of a running save") {
            held = UniqueFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
            // Such a lock belongs to this one opening of the file, so it also holds against
            // another opening in the same process, and the test can play the running save itself.
            QCOMPARE(::flock(held.get(), LOCK_EX), 0);
        } else if (kind == "file of another user") {
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
    }

    // The cleaning takes place during the start; nothing is saved before the checks below.
    StoreRun run(folder());
    QCOMPARE(run.errors(), QStringList());
    QCOMPARE(folderEntries().contains(entry), !removed);
    QCOMPARE(contents(outside), QByteArray("precious"));
    // The settings file alone, or with the entry that must stay. A higher count would mean that
    // the start had created something.
    QCOMPARE(folderEntries().size(), removed ? 1 : 2);
}

QTEST_GUILESS_MAIN(XmlFileStorageTest)
#include "tst_xml_file_storage.moc"
