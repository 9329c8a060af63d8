// The settings file through the Windows file layer, run under Wine (or on
// Windows): saves, reads, leftovers of killed saves, code page 949 and the
// ANSI code page.
#include "platform/Backend.h"
#include "settings/XmlFileStorage.h"

#include <QtTest>

#include <windows.h>

namespace {

// A file that cannot be opened gives the text <unreadable>, so a missing file does not compare
// equal to an empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Opened without text mode, so the bytes, "\r\n" included, reach the disk as they are. A failed
// check returns from this helper alone: the test is marked failed, but its next lines still run.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class Win32FileAccessTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // files of another.
    void init();
    void savedFileReplacesTheOldOneAndLeavesNothingBeside();
    void whatCannotBeReadIsReportedAsItIs();
    void renameNeverReplaces();
    void leftoversAreRemovedButNotARunningSave();
    void settingsRoundTripInAFolderWithKoreanLettersAndBlanks();
    void legacyBytesReadInCodePage949();
    void textsWrittenInTheAnsiCodePage_data();
    void textsWrittenInTheAnsiCodePage();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Hidden and system files are listed too, so a temporary file with such an attribute would
    // still show up. Folders are left out, and sorting by name lets the tests compare whole lists.
    QStringList entries() const
    {
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Replacing this in init() destroys the previous object, which deletes its folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FileAccess> m_files;
};

void Win32FileAccessTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_files = chooseBackend()->createFileAccess();
}

// The first contents are longer on purpose. Writing the six bytes of "second" over them without
// cutting the file would leave "second longer contents".
void Win32FileAccessTest::savedFileReplacesTheOldOneAndLeavesNothingBeside()
{
    const QString file = path(QStringLiteral("VuderAri.xml"));
    m_files->save(file, "first, longer contents");
    QCOMPARE(contentsOf(file), QByteArray("first, longer contents"));
    m_files->save(file, "second");
    QCOMPARE(contentsOf(file), QByteArray("second"));
    QCOMPARE(entries(), QStringList{QStringLiteral("VuderAri.xml")});

    // The second argument is the largest size, in bytes, that read() accepts.
    const FileAccess::Contents read = m_files->read(file, 100);
    QCOMPARE(read.status, FileAccess::Contents::Status::Read);
    QCOMPARE(read.bytes, QByteArray("second"));
    QVERIFY(!read.noWriteBit);
}

void Win32FileAccessTest::whatCannotBeReadIsReportedAsItIs()
{
    using Status = FileAccess::Contents::Status;
    QCOMPARE(m_files->read(path(QStringLiteral("missing.xml")), 100).status, Status::Missing);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.xml")));
    // The name looks like a settings file, so the answer has to come from the kind of the entry.
    // The detail is the wording for the user.
    const FileAccess::Contents folder = m_files->read(path(QStringLiteral("folder.xml")), 100);
    QCOMPARE(folder.status, Status::NotRegular);
    QCOMPARE(folder.detail, QStringLiteral("a folder"));

    const QString big = path(QStringLiteral("big.xml"));
    // The limit itself is still allowed: 101 bytes are too large for a limit of 100 but are read
    // whole with a limit of 101.
    writeFile(big, QByteArray(101, 'x'));
    QCOMPARE(m_files->read(big, 100).status, Status::TooLarge);
    QCOMPARE(m_files->read(big, 101).bytes.size(), 101);

    const QString readOnly = path(QStringLiteral("readonly.xml"));
    writeFile(readOnly, "<x/>");
    QVERIFY(::SetFileAttributesW(QDir::toNativeSeparators(readOnly).toStdWString().c_str(),
                                 FILE_ATTRIBUTE_READONLY));
    // The read-only attribute is what noWriteBit reports here. Windows refuses to delete a file
    // that carries it, so it is cleared again after the check.
    QVERIFY(m_files->read(readOnly, 100).noWriteBit);
    ::SetFileAttributesW(QDir::toNativeSeparators(readOnly).toStdWString().c_str(),
                         FILE_ATTRIBUTE_NORMAL);
}

void Win32FileAccessTest::renameNeverReplaces()
{
    writeFile(path(QStringLiteral("a")), "a");
    writeFile(path(QStringLiteral("b")), "b");
    // rename() returns a value when it fails and an empty optional when it succeeds. The target b
    // exists, so this call must fail and leave both files alone; a is then still there for the
    // rename to c.
    QVERIFY(m_files->rename(path(QStringLiteral("a")), path(QStringLiteral("b"))).has_value());
    QCOMPARE(contentsOf(path(QStringLiteral("b"))), QByteArray("b"));
    QVERIFY(!m_files->rename(path(QStringLiteral("a")), path(QStringLiteral("c"))).has_value());
    QCOMPARE(entries(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

void Win32FileAccessTest::leftoversAreRemovedButNotARunningSave()
{
    const QString file = path(QStringLiteral("VuderAri.xml"));
    writeFile(file, "<kept/>");
    // A leftover has six characters after ".saving-". AbC123 fits and is removed, while toolong7
    // has eight and stays.
    writeFile(file + QStringLiteral(".saving-AbC123"), "killed");
    writeFile(file + QStringLiteral(".saving-toolong7"), "not ours");
    // Run000 has the right length, so its name alone would make it a leftover. What protects it is
    // the open handle below, created with share mode 0.
    const QString running = file + QStringLiteral(".saving-Run000");
    // A save in progress holds its file open for nobody else.
    const HANDLE held = ::CreateFileW(QDir::toNativeSeparators(running).toStdWString().c_str(),
                                      GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);

    // This has to run while the handle is still open. Closing it afterwards does not delete the
    // file, so the list below can still show it.
    m_files->removeLeftovers(file);
    ::CloseHandle(held);
    QCOMPARE(entries(), (QStringList{QStringLiteral("VuderAri.xml"),
                                     QStringLiteral("VuderAri.xml.saving-Run000"),
                                     QStringLiteral("VuderAri.xml.saving-toolong7")}));
    QCOMPARE(contentsOf(file), QByteArray("<kept/>"));
}

void Win32FileAccessTest::settingsRoundTripInAFolderWithKoreanLettersAndBlanks()
{
    const QString folder = path(QStringLiteral("켈보 설정 폴더"));
    QVERIFY(QDir().mkpath(folder));
    {
        // The inner block destroys the first storage before the second one reads, so the values
        // below come from the file and not from memory.
        XmlFileStorage storage(folder, chooseBackend()->createFileAccess());
        storage.writeString(QStringLiteral("KelvoLDE\\FontName"), QStringLiteral("굴림 체"));
        storage.writeInteger(QStringLiteral("KelvoLDE\\AlignType"), 7);
        QVERIFY(!storage.isReadOnly());
    }
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/VuderAri.xml")));
    XmlFileStorage again(folder, chooseBackend()->createFileAccess());
    // The fallbacks, an empty string here and 0 below, differ from the stored values, so a value
    // missing from the file fails the comparison.
    QCOMPARE(again.readString(QStringLiteral("KelvoLDE\\FontName"), QString()),
             QStringLiteral("굴림 체"));
    QCOMPARE(again.readInteger(QStringLiteral("KelvoLDE\\AlignType"), 0), 7);
}

void Win32FileAccessTest::legacyBytesReadInCodePage949()
{
    // Wine takes the ANSI code page from the Unix locale: this test runs
    // with a Korean one, as a Korean Windows has code page 949, and with a
    // Western one, where the ANSI code page would read these bytes as "±¼¸²".
    qInfo("ANSI code page %u", ::GetACP());
    // Two bytes make one letter: B1 BC is 굴 and B8 B2 is 림. ASCII text passes unchanged.
    QCOMPARE(m_files->fromLegacyCodePage("\xB1\xBC\xB8\xB2"), QStringLiteral("굴림"));
    QCOMPARE(m_files->fromLegacyCodePage("Arial"), QStringLiteral("Arial"));

    const QString folder = path(QStringLiteral("legacy"));
    QVERIFY(QDir().mkpath(folder));
    // The declaration names iso-8859-1, but 굴림 is still expected. B1 cannot begin a UTF-8
    // character, so these bytes are not UTF-8 and are read as code page 949.
    writeFile(folder + QStringLiteral("/VuderAri.xml"),
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration><KelvoLDE>"
              "<FontName>\xB1\xBC\xB8\xB2</FontName></KelvoLDE></Configuration>\r\n");
    XmlFileStorage storage(folder, chooseBackend()->createFileAccess());
    QCOMPARE(storage.readString(QStringLiteral("KelvoLDE\\FontName"), QString()),
             QStringLiteral("굴림"));
}

void Win32FileAccessTest::textsWrittenInTheAnsiCodePage_data()
{
    // The raw bytes of FontName in a file that exists before the write; empty means there is no
    // file yet.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written");

    // Each byte beyond ASCII becomes one numeric reference, so two letters of two bytes give four
    // references.
    QTest::addRow("Korean in code page 949")
        << QByteArray() << QStringLiteral("굴림") << QByteArray("&#xB1;&#xBC;&#xB8;&#xB2;");
    QTest::addRow("ASCII as it is") << QByteArray() << QStringLiteral("Arial") << QByteArray("Arial");
    // Its code page 949 bytes C2 A1 would read back as UTF-8 "¡".
    QTest::addRow("Korean whose code page bytes are UTF-8")
        << QByteArray() << QStringLiteral("징") << QByteArray("&#xEC;&#xA7;&#x95;");
    QTest::addRow("letter the code page lacks")
        << QByteArray() << QStringLiteral("Ꭰ") << QByteArray("&#xE1;&#x8E;&#xA0;");
    // The same text as in the first row, but the file already holds it as UTF-8. It keeps that
    // form, three bytes to a letter, and is not turned into code page 949.
    QTest::addRow("UTF-8 read and written back unchanged")
        << QByteArray("\xEA\xB5\xB4\xEB\xA6\xBC") << QStringLiteral("굴림")
        << QByteArray("&#xEA;&#xB5;&#xB4;&#xEB;&#xA6;&#xBC;");
}

void Win32FileAccessTest::textsWrittenInTheAnsiCodePage()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, value);
    QFETCH(QByteArray, written);
    // The expected bytes hold for code page 949 alone; with another ANSI code page the same text
    // would be written differently.
    if (::GetACP() != 949)
        QSKIP("the system's ANSI code page is not 949 (Korean)");

    const QString folder = path(QStringLiteral("written"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/VuderAri.xml");
    if (!stored.isEmpty())
        writeFile(file, "<Configuration><KelvoLDE><FontName>" + stored
                            + "</FontName></KelvoLDE></Configuration>\r\n");
    {
        XmlFileStorage storage(folder, chooseBackend()->createFileAccess());
        storage.writeString(QStringLiteral("KelvoLDE\\FontName"), value);
    }
    // Read after the block above has destroyed the storage, so this is the file as its last write
    // left it.
    const QByteArray contents = contentsOf(file);
    QVERIFY2(contents.contains("<FontName>" + written + "</FontName>"), contents.constData());
    XmlFileStorage again(folder, chooseBackend()->createFileAccess());
    QCOMPARE(again.readString(QStringLiteral("KelvoLDE\\FontName"), QString()), value);
}

QTEST_GUILESS_MAIN(Win32FileAccessTest)
#include "tst_win32_file_access.moc"
