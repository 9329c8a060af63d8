// The language-file reader against tricky files, read as the Windows profile
// reader reads them.
#include "lang/IniFile.h"
#include "platform/Backend.h"

#include <QtTest>

namespace {

// Code page 949 as the program reads it: the system's.
std::shared_ptr<const Cp949Decoder> systemCp949()
{
    // The decoder is made on the first call and kept for the whole run, so each IniFile built
    // below shares the same one.
    static const std::shared_ptr<const Cp949Decoder> decoder =
        chooseBackend()->createCp949Decoder();
    return decoder;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data added, and a
// slot without such a partner once. Most cases build an IniFile from bytes in memory; the last two
// go through IniFile::read and files on disk.
class IniFileTest : public QObject {
    Q_OBJECT
private slots:
    void value_data();
    void value();
    void keyNames_data();
    void keyNames();
    void longValueIsCutOnACharacter_data();
    void longValueIsCutOnACharacter();
    void keyListStopsAt16384Bytes();
    void codePage949AndUtf8ReadAlike_data();
    void codePage949AndUtf8ReadAlike();
    void missingFileHasNothing();
};

void IniFileTest::value_data()
{
    // The cells of each row are matched to these columns by position and type, and QFETCH finds
    // them by name, so a change here must be made in value() and in each row.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::addRow("plain") << QByteArray("[S]\nk=v\n") << "S" << "k" << "v";
    QTest::addRow("names in another case") << QByteArray("[MainForm]\nRxLabel1=x\n") << "MAINFORM"
                                           << "rxlabel1" << "x";
    QTest::addRow("names in a lookup trimmed") << QByteArray("[S]\nk=v\n") << " S " << "\tk " << "v";
    QTest::addRow("blanks around name and value") << QByteArray("  [S]\n \t k \t= \t v w \t\n")
                                                  << "S" << "k" << "v w";
    QTest::addRow("blanks inside the header") << QByteArray("[ S ]\nk=v\n") << "S" << "k" << "v";
    // Blanks are trimmed outside the quotes only: the blanks between them are part of the value.
    QTest::addRow("double quotes removed") << QByteArray("[S]\nk=\" v \"\n") << "S" << "k" << " v ";
    QTest::addRow("single quotes removed") << QByteArray("[S]\nk='v'\n") << "S" << "k" << "v";
    QTest::addRow("one pair only") << QByteArray("[S]\nk=\"\"v\"\"\n") << "S" << "k" << "\"v\"";
    QTest::addRow("quotes that do not match") << QByteArray("[S]\nk=\"v'\n") << "S" << "k" << "\"v'";
    // A pair takes two characters, so one quote can't be both the opening and the closing one, and
    // stays.
    QTest::addRow("a lone quote") << QByteArray("[S]\nk=\"\n") << "S" << "k" << "\"";
    QTest::addRow("quotes around nothing") << QByteArray("[S]\nk=\"\"\n") << "S" << "k" << "";
    QTest::addRow("quote inside") << QByteArray("[S]\nk=a\"b\"\n") << "S" << "k" << "a\"b\"";
    QTest::addRow("first of two keys") << QByteArray("[S]\nk=1\nK=2\n") << "S" << "k" << "1";
    // The later [s] has the same name but is not merged into [S]: the lookup ends with the first
    // section, where there is no b.
    QTest::addRow("first of two sections") << QByteArray("[S]\na=1\n[s]\na=2\nb=3\n") << "S" << "b"
                                           << "";
    QTest::addRow("semicolon line is a comment") << QByteArray("[S]\n;k=1\n k=2\n") << "S" << "k"
                                                 << "2";
    // The blanks before the semicolon are skipped first, so this too is a comment, and not even a
    // lookup of ";k" finds it.
    QTest::addRow("semicolon after blanks") << QByteArray("[S]\n  ;k=1\n") << "S" << ";k" << "";
    QTest::addRow("hash line is a key") << QByteArray("[S]\n#k=1\n") << "S" << "#k" << "1";
    QTest::addRow("semicolon inside a value") << QByteArray("[S]\nk=a ; b\n") << "S" << "k" << "a ; b";
    QTest::addRow("header ends at its last bracket") << QByteArray("[a]b]\nk=v\n") << "a]b" << "k"
                                                     << "v";
    QTest::addRow("text after the bracket") << QByteArray("[S] junk\nk=v\n") << "S" << "k" << "v";
    // With no closing bracket the line opens no section: S goes on, and "[x" is one of its keys.
    QTest::addRow("header without bracket is a key line")
        << QByteArray("[S]\n[x=1\n") << "S" << "[x" << "1";
    QTest::addRow("first equals sign splits") << QByteArray("[S]\nk=a=b\n") << "S" << "k" << "a=b";
    QTest::addRow("line without equals is no key") << QByteArray("[S]\nk\nk=v\n") << "S" << "k"
                                                   << "v";
    QTest::addRow("CR only line ends") << QByteArray("[S]\rk=v\r") << "S" << "k" << "v";
    QTest::addRow("CR LF runs") << QByteArray("[S]\r\n\r\n\r\rk=v\r\n") << "S" << "k" << "v";
    QTest::addRow("no line end at the end") << QByteArray("[S]\nk=v") << "S" << "k" << "v";
    QTest::addRow("key before any section") << QByteArray("k=v\n[S]\n") << "S" << "k" << "";
    // Lines above the first header belong to a section whose name is empty.
    QTest::addRow("key before any section, nameless section")
        << QByteArray("k=v\n[S]\n") << "" << "k" << "v";
    // The part above the first header counts as the nameless section even when it holds nothing.
    // Here it comes first and is empty, so the "[]" section is a second one of that name and is
    // not reached.
    QTest::addRow("empty header after the nameless section") << QByteArray("[]\nk=v\n") << ""
                                                             << "k" << "";
    QTest::addRow("vertical tab, form feed and end-of-file mark are blanks")
        << QByteArray("[S]\n\vk\f=\tv \x1A\n") << "S" << "k" << "v";
    QTest::addRow("missing section") << QByteArray("[S]\nk=v\n") << "T" << "k" << "";
    QTest::addRow("missing key") << QByteArray("[S]\nk=v\n") << "S" << "j" << "";
    QTest::addRow("empty value") << QByteArray("[S]\nk=\n") << "S" << "k" << "";
    // The mark must be skipped before the first line is read, or that line would not start with a
    // bracket and S would not be found.
    QTest::addRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[S]\nk=\xED\x95\x9C\n") << "S" << "k"
                                     << "한";
    // The length is given because QByteArray would otherwise stop at the NUL: 4 bytes of header
    // line, then 8 from k to the line end. What follows the NUL up to the line end is dropped.
    QTest::addRow("NUL ends a value") << QByteArray("[S]\nk=ab\0cd\n", 12) << "S" << "k" << "ab";
    // Nine bytes leave out the last line end. The name stops at the NUL, yet the equals sign after
    // it still splits the line.
    QTest::addRow("NUL ends a name") << QByteArray("[S]\nk\0x=v\n", 9) << "S" << "k" << "v";
    QTest::addRow("value of a Hangul key") << QByteArray("[창]\n버튼=확인\n") << "창" << "버튼"
                                           << "확인";
}

void IniFileTest::value()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(IniFile(file, systemCp949()).value(section, key), expected);
}

void IniFileTest::keyNames_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("file order, as spelt") << QByteArray("[S]\nb=1\nA=2\nc=3\n")
                                          << QStringList{"b", "A", "c"};
    // Only the semicolon starts a comment, so "#y" is listed; "=v" has a value but no name to
    // list.
    QTest::addRow("comments, bare lines and empty names left out")
        << QByteArray("[S]\n;x=1\nbare\n=v\n#y=2\n") << QStringList{"#y"};
    // The list keeps both spellings, though a lookup of either gives the first value, 1.
    QTest::addRow("a key given twice is listed twice") << QByteArray("[S]\nk=1\nK=2\n")
                                                      << QStringList{"k", "K"};
    QTest::addRow("first section only") << QByteArray("[S]\na=1\n[T]\nt=1\n[s]\nb=2\n")
                                        << QStringList{"a"};
    QTest::addRow("empty value still a key") << QByteArray("[S]\nk=\n") << QStringList{"k"};
    QTest::addRow("missing section") << QByteArray("[T]\nk=1\n") << QStringList{};
}

void IniFileTest::keyNames()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    // The rows have no section column: S is asked for in each of them.
    QCOMPARE(IniFile(file, systemCp949()).keyNames(u"S"), expected);
}

void IniFileTest::longValueIsCutOnACharacter_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    const QByteArray ascii(3000, 'a');
    QTest::addRow("ASCII") << ascii << QString(2047, u'a');
    QTest::addRow("exactly 2047 bytes") << ascii.left(2047) << QString(2047, u'a');
    // 1 + 682 * 3 = 2047: the cut falls just after a character.
    QTest::addRow("UTF-8 on a boundary") << "a" + QByteArray("한").repeated(1000)
                                         << "a" + QStringLiteral("한").repeated(682);
    // 682 * 3 = 2046: the 2,047th byte starts a character, which is dropped.
    QTest::addRow("UTF-8 inside a character") << QByteArray("한").repeated(1000)
                                              << QStringLiteral("한").repeated(682);
    // Two bytes a character in code page 949: 1023 of them and a lead byte.
    QTest::addRow("code page 949 inside a character") << QByteArray("\xC7\xD1").repeated(1500)
                                                      << QStringLiteral("한").repeated(1023);
    // Were the cut made first, the closing quote would be lost, the opening one would have no
    // partner, and the result would be a quote and 2,046 letters.
    QTest::addRow("quotes removed before the cut") << "\"" + ascii + "\"" << QString(2047, u'a');
}

void IniFileTest::longValueIsCutOnACharacter()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    QCOMPARE(IniFile("[S]\nk=" + value + "\n", systemCp949()).value(u"S", u"k"), expected);
}

void IniFileTest::keyListStopsAt16384Bytes()
{
    // 1,000 names of 19 bytes take 20 each: 819 fit in 16,383 bytes with
    // 3 bytes left, and the 820th is cut to 2 bytes.
    QByteArray file("[S]\n");
    // The digits are padded to 18 so that each name has the same length and the byte sum holds.
    for (int i = 0; i < 1000; ++i)
        file += QByteArray("k") + QByteArray::number(i).rightJustified(18, '0') + "=v\n";
    const QStringList names = IniFile(file, systemCp949()).keyNames(u"S");
    QCOMPARE(names.size(), 820);
    // Index 818 is the 819th name, the last one that fits whole.
    QCOMPARE(names.at(818), QString("k000000000000000818"));
    // What is left of the 820th name, k000000000000000819, after the cut.
    QCOMPARE(names.last(), QString("k0"));

    // A cut never ends inside a character: 5,461 names of 2 bytes take
    // 16,383 bytes; one byte is left for a Hangul name, too little.
    QByteArray korean("[S]\n");
    // The names repeat from k0 to k9, and each repeat takes its own 3 bytes of the list, 2 for the
    // name and 1 to end it.
    for (int i = 0; i < 5461; ++i)
        korean += "k" + QByteArray::number(i % 10) + "=v\n";
    korean += "한=v\n";
    const QStringList fitting = IniFile(korean, systemCp949()).keyNames(u"S");
    QCOMPARE(fitting.size(), 5461);
    // The 5,461st name has i = 5460, which ends in 0. The Hangul name leaves no entry at all, not
    // even an empty one.
    QCOMPARE(fitting.last(), QString("k0"));
}

void IniFileTest::codePage949AndUtf8ReadAlike_data()
{
    QTest::addColumn<QString>("key");
    QTest::addRow("Korean caption") << "Caption";
    QTest::addRow("Korean action") << "acOption";
    QTest::addRow("ampersands") << "acQnA";
    QTest::addRow("Korean key name") << "확인";
}

void IniFileTest::codePage949AndUtf8ReadAlike()
{
    QFETCH(QString, key);
    // The literals are joined at compile time, so KELVO_TEST_DATA must be a string literal itself.
    const IniFile cp949 = IniFile::read(QStringLiteral(KELVO_TEST_DATA "/korean-cp949.dat"),
                                        systemCp949());
    const IniFile utf8 = IniFile::read(QStringLiteral(KELVO_TEST_DATA "/korean-utf8.dat"),
                                       systemCp949());
    // The comparisons below mean something only while the two files are read through different
    // encodings.
    QVERIFY(!cp949.isUtf8());
    QVERIFY(utf8.isUtf8());
    QCOMPARE(cp949.keyNames(u"MainForm"), utf8.keyNames(u"MainForm"));
    // Without this a key that neither file has would pass, as two empty values are equal.
    QVERIFY(!utf8.value(u"MainForm", key).isEmpty());
    // The section is spelt in two other cases on purpose, so its name must be found in any letter
    // case in both encodings.
    QCOMPARE(cp949.value(u"mainform", key), utf8.value(u"MAINFORM", key));
}

void IniFileTest::missingFileHasNothing()
{
    const IniFile file = IniFile::read(QStringLiteral(KELVO_TEST_DATA "/no-such-file.dat"),
                                       systemCp949());
    QVERIFY(file.keyNames(u"MainForm").isEmpty());
    // QString compares a null string equal to an empty one, so this holds for either.
    QCOMPARE(file.value(u"MainForm", u"Caption"), QString());
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_ini_file.moc"
