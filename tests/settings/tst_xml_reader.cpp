// The configuration file's reader on its own: faults with their lines, the
// reference rules, and input meant to break it.
#include "settings/XmlParseError.h"
#include "settings/XmlReader.h"
#include "settings/XmlWriter.h"

#include <QtTest>

namespace {

// The text goes in unescaped, so markup and references inside it are parsed by the reader. It
// becomes the content of a child of the root, which the tests then fetch with findChild.
QByteArray wrapped(const QByteArray &text)
{
    return "<Configuration><FontName>" + text + "</FontName></Configuration>";
}

} // namespace

// QtTest calls a slot such as faults() once for each row that its _data() partner adds, and QFETCH
// picks the row's values by column name. A column's name and type must therefore agree between the
// two slots of a pair. The slots share no state: the documents are built and dropped within one
// call, so rows and slots can be added or reordered freely.
class XmlReaderTest : public QObject {
    Q_OBJECT
private slots:
    void faults_data();
    void faults();
    void namesBeyondAsciiAreKept_data();
    void namesBeyondAsciiAreKept();
    void references_data();
    void references();
    void attributeValuesTakeReferencesToo();
    void bytesBeforeTheRoot_data();
    void bytesBeforeTheRoot();
    void hostileInput_data();
    void hostileInput();
    void largeInputIsRead();
    void rawBytesRoundTrip();
};

// A plain string literal streamed into a row is stored as a QString. That suits the fault column,
// but the input column holds a QByteArray and needs the explicit constructor or a concatenation
// that yields one.
void XmlReaderTest::faults_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("fault");

    QTest::addRow("empty") << QByteArray() << 1 << "the file holds no element";
    QTest::addRow("only white space")
        << QByteArray(" \r\n\t\n") << 3 << "the file holds no element";
    QTest::addRow("text first") << QByteArray("\n\nx<a/>") << 3 << "text before the first element";
    QTest::addRow("unclosed element")
        << QByteArray("<a>\n<b>\n</b>\n") << 1 << "the element <a> is not closed";
    // End tags must match in case, unlike findChild, which finds FontName when asked for
    // "fontname". The message names both lines: 3 for the end tag and 2 for the start tag.
    QTest::addRow("wrong end tag") << QByteArray("<a>\n<b>\n</B>\n</a>") << 3
                                   << "the end tag </B> does not match the start tag <b> on line 2";
    QTest::addRow("unclosed tag") << QByteArray("<a>\n<b x=\"1\"") << 2
                                  << "the tag <b> is not closed";
    QTest::addRow("end tag not closed")
        << QByteArray("<a></a") << 1 << "the end tag </a> is not closed";
    QTest::addRow("unclosed comment")
        << QByteArray("<!-- x\n<a/>") << 1 << "the comment is not closed";
    QTest::addRow("double dash in comment")
        << QByteArray("<a/>\n<!-- a -- b -->") << 2 << "\"--\" inside a comment";
    QTest::addRow("unclosed attribute value")
        << QByteArray("<a x=\"1/>\n") << 1 << "the value of the attribute x is not closed";
    QTest::addRow("less-than in attribute")
        << QByteArray("<a x=\"<\"/>") << 1 << "\"<\" in the value of the attribute x";
    QTest::addRow("attribute twice")
        << QByteArray("<a x='1' x='2'/>") << 1 << "the attribute x is given twice in <a>";
    QTest::addRow("attribute without value")
        << QByteArray("<a x/>") << 1 << "\"=\" expected after the attribute x";
    QTest::addRow("attributes run together")
        << QByteArray("<a x='1'y='2'/>") << 1
        << "white space expected between the attributes of <a>";
    // The literal is split because a hex escape takes in all hex digits that follow: "\x01e" would
    // be the single byte 0x1E. The message quotes the name only up to the bad byte, so it shows
    // <Gr>.
    QTest::addRow("control character in a name")
        << QByteArray("<Gr\x01" "e/>") << 1 << "unexpected byte 0x01 in the tag <Gr>";
    QTest::addRow("no element name")
        << QByteArray("<a>< b/></a>") << 1 << "an element name expected, found byte 0x20";
    QTest::addRow("second root") << QByteArray("<a/>\n<b/>") << 2 << "a second root element";
    QTest::addRow("text after the root")
        << QByteArray("<a/>\nb") << 2 << "text after the root element";
    // Once a comment has been read, stray text gets this message and not "text before the first
    // element", which is for text with no markup ahead of it.
    QTest::addRow("text between prolog items")
        << QByteArray("<!-- c -->x<a/>") << 1 << "text outside the root element";
    QTest::addRow("declaration not first") << QByteArray("<!-- c -->\n<?xml version=\"1.0\"?><a/>")
                                           << 2 << "the XML declaration must come first";
    QTest::addRow("declaration without version") << QByteArray("<?xml encoding=\"UTF-8\"?><a/>")
                                                 << 1 << "the XML declaration gives no version";
    QTest::addRow("version 2") << QByteArray("<?xml version=\"2.0\"?><a/>") << 1
                               << "unsupported XML version \"2.0\"";
    // XML requires an encoding name to begin with a letter, so the leading 8 makes this one
    // malformed.
    QTest::addRow("bad encoding name")
        << QByteArray("<?xml version=\"1.0\" encoding=\"8bit\"?><a/>") << 1
        << "malformed encoding name \"8bit\"";
    QTest::addRow("unclosed declaration")
        << QByteArray("<?xml version=\"1.0\"") << 1 << "the XML declaration is not closed";
    QTest::addRow("unclosed CDATA")
        << QByteArray("<a>\n<![CDATA[x</a>") << 2 << "the CDATA section is not closed";
    QTest::addRow("unclosed processing instruction")
        << QByteArray("<?pi x\n<a/>") << 1 << "the processing instruction pi is not closed";
    QTest::addRow("unclosed document type") << QByteArray("<!DOCTYPE a [\n<!ENTITY x 'y'>\n<a/>")
                                            << 1 << "the document type declaration is not closed";
    QTest::addRow("two document types") << QByteArray("<!DOCTYPE a>\n<!DOCTYPE a>\n<a/>") << 2
                                        << "a second document type declaration";
    QTest::addRow("unknown markup")
        << QByteArray("<a><!ELEMENT a></a>") << 1 << "unknown markup \"<!\"";
    // Within an element the declaration is refused with the same fault as after a comment, not
    // treated as an ordinary processing instruction.
    QTest::addRow("declaration inside") << QByteArray("<a>\n<?xml version=\"1.0\"?></a>") << 2
                                        << "the XML declaration must come first";

    // What a message quotes from the file is cut to 40 characters.
    const QString cut = QString(40, 'n') + "...";
    // 4 << 20 is 4,194,304 bytes. The "+" binds tighter than the streaming "<<", so the input is
    // joined before it enters the row.
    QTest::addRow("4 MB name, tag not closed")
        << "<" + QByteArray(4 << 20, 'n') << 1 << "the tag <" + cut + "> is not closed";
    QTest::addRow("4 MB end tag") << "<a>\n</" + QByteArray(4 << 20, 'n') + ">" << 2
                                  << "the end tag </" + cut + "> does not match the start tag "
                                                              "<a> on line 1";
    QTest::addRow("long version") << "<?xml version=\"" + QByteArray(1 << 20, 'n') + "\"?><a/>"
                                  << 1 << "unsupported XML version \"" + cut + "\"";
    // U+AC00 takes three bytes in UTF-8, so the 100 characters are 300 bytes. The cut counts
    // characters: 40 bytes would end one byte into the fourteenth character and leave broken text
    // in the message.
    QTest::addRow("long Korean name cut between characters")
        << "<" + QString(100, QChar(0xAC00)).toUtf8() << 1
        << "the tag <" + QString(40, QChar(0xAC00)) + "...> is not closed";
    // This is the upper edge of the uncut case: 40 characters appear whole and without the dots.
    QTest::addRow("40 characters are not cut")
        << "<" + QByteArray(40, 'n') << 1 << "the tag <" + QString(40, 'n') + "> is not closed";
}

// A read that returns normally reaches QFAIL, so a row passes only if the reader throws
// XmlParseError with the expected fault and line.
void XmlReaderTest::faults()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    QFETCH(QString, fault);
    try {
        XmlReader::read(input);
        QFAIL("no fault found");
    } catch (const XmlParseError &error) {
        QCOMPARE(error.fault(), fault);
        QCOMPARE(error.line(), line);
        // what() must hold UTF-8, as quoted names may go beyond ASCII. The line is filled in
        // before the fault, so a percent sign within the fault is not taken for a place marker.
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("line %1: %2").arg(line).arg(fault));
    }
}

// The written column is the full expected output, including the declaration, the \r\n line ends
// and the indentation that the writer adds.
void XmlReaderTest::namesBeyondAsciiAreKept_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");

    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    // With no declaration in the input, the UTF-8 names make the writer declare UTF-8 in place of
    // its usual iso-8859-1. The names go out as raw bytes, so a Latin-1 declaration would make a
    // parser see different characters.
    QTest::addRow("UTF-8, no declaration")
        << QByteArray("<Configuration><Notiz_f\xC3\xBCr_mich>x</Notiz_f\xC3\xBCr_mich>"
                      "</Configuration>")
        << utf8 + "<Configuration>\r\n  <Notiz_f\xC3\xBCr_mich>x</Notiz_f\xC3\xBCr_mich>\r\n"
                  "</Configuration>\r\n";
    // Names and values are treated differently: the name keeps its raw bytes, while the same two
    // bytes in the value become one reference apiece. Single quotes around the value come back as
    // double quotes.
    QTest::addRow("UTF-8, declared")
        << utf8 + "<\xEB\xA9\x94\xEB\xAA\xA8 \xC3\xA9t\xC3\xA9='\xC3\xA9'/>"
        << utf8 + "<\xEB\xA9\x94\xEB\xAA\xA8 \xC3\xA9t\xC3\xA9=\"&#xC3;&#xA9;\"/>\r\n";
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";
    // These names are not valid UTF-8 and are kept because the declared encoding allows them. The
    // literals are split before the "e", which would otherwise be read as part of the hex escape.
    QTest::addRow("ISO-8859-1, declared")
        << latin1 + "<Gr\xF6\xDF" "e><\xE9t\xE9/></Gr\xF6\xDF" "e>"
        << latin1 + "<Gr\xF6\xDF" "e>\r\n  <\xE9t\xE9/>\r\n</Gr\xF6\xDF" "e>\r\n";
    // Bytes beyond ASCII in a value alone do not change the declaration: they are written as
    // references, so the output is pure ASCII.
    QTest::addRow("ASCII names keep the standard declaration")
        << QByteArray("<a b='\xC3\xA9'/>")
        << latin1 + "<a b=\"&#xC3;&#xA9;\"/>\r\n";
}

// Names with letters beyond ASCII, valid XML in the file's encoding, are read
// and written back byte for byte, and the file stays well-formed.
void XmlReaderTest::namesBeyondAsciiAreKept()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    const QByteArray output = XmlWriter::write(XmlReader::read(input));
    QCOMPARE(output, written);
    // Reading the output and writing it again must change nothing, so repeated load and save
    // cycles do not alter the file.
    QCOMPARE(XmlWriter::write(XmlReader::read(output)), written);

    // The skip comes after the byte comparisons, so those still run on Windows and only the
    // outside check is left out.
    if (QSysInfo::kernelType() == QLatin1String("winnt"))
        QSKIP("xmllint checks the written file on Linux only");
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    QVERIFY2(xmllint.waitForStarted(), "xmllint (libxml2-utils) is needed");
    xmllint.write(output);
    // Closing the channel gives xmllint its end of input. Without it the process would go on
    // waiting for more, and waitForFinished would time out.
    xmllint.closeWriteChannel();
    QVERIFY(xmllint.waitForFinished());
    QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());
}

void XmlReaderTest::references_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("five names") << QByteArray("&amp;&lt;&gt;&apos;&quot;") << QByteArray("&<>'\"");
    QTest::addRow("names in any case")
        << QByteArray("&AMP;&Lt;&gT;&APOS;&Quot;") << QByteArray("&<>'\"");
    // The result of a replacement is not scanned again: "&amp;" gives "&", and the "lt;" after it
    // stays plain text instead of combining into "<".
    QTest::addRow("replaced once") << QByteArray("&amp;lt; &amp;#65;") << QByteArray("&lt; &#65;");
    QTest::addRow("bare ampersand") << QByteArray("AT&T & co") << QByteArray("AT&T & co");
    QTest::addRow("unknown name") << QByteArray("&nbsp;&copy;") << QByteArray("&nbsp;&copy;");
    // Without its semicolon a reference is left as it stands, and no fault is raised.
    QTest::addRow("no semicolon") << QByteArray("&amp &#65 &#x41") << QByteArray("&amp &#65 &#x41");
    QTest::addRow("decimal") << QByteArray("&#65;&#066;") << QByteArray("AB");
    QTest::addRow("hexadecimal") << QByteArray("&#x41;&#xb1;&#xB1;") << QByteArray("A\xB1\xB1");
    // Only the low eight bits of the number are kept: 321 is 0x141, which leaves 0x41, "A", and
    // 0xD55C leaves 0x5C. A reference thus gives one byte, not an encoded character.
    QTest::addRow("low eight bits") << QByteArray("&#321;&#x141;&#xD55C;") << QByteArray("AA\x5C");
    // The number is a power of ten less 7. That power is a multiple of 256, so the low byte is 256
    // - 7 = 249, or 0xF9. The value is far beyond 64 bits, so clamping it at a maximum would give
    // the wrong byte.
    QTest::addRow("huge number") << QByteArray("&#99999999999999999999999999999993;")
                                 << QByteArray("\xF9");
    QTest::addRow("no digits") << QByteArray("&#;&#x;&#xg;") << QByteArray("&#;&#x;&#xg;");
    // The "x" must be lower case even though the five names and the hex digits may be in either
    // case.
    QTest::addRow("upper-case X is no reference") << QByteArray("&#X41;") << QByteArray("&#X41;");
    QTest::addRow("ampersand at the end") << QByteArray("a&") << QByteArray("a&");
    // The "&amp;" inside the section stays as five characters, while the one after it is replaced,
    // which shows that normal handling resumes.
    QTest::addRow("CDATA is literal")
        << QByteArray("<![CDATA[&amp;<b>]]>&amp;") << QByteArray("&amp;<b>&");
    QTest::addRow("comment dropped") << QByteArray("a<!-- b -->c") << QByteArray("ac");
    // Text is not trimmed, and \r\n is not turned into \n as a standard XML parser would do.
    QTest::addRow("spaces kept") << QByteArray("  a \r\n") << QByteArray("  a \r\n");
}

void XmlReaderTest::references()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    const XmlDocument document = XmlReader::read(wrapped(text));
    const XmlElement *fontName = document.root().findChild("FontName");
    QVERIFY(fontName);
    QCOMPARE(fontName->text(), expected);
}

void XmlReaderTest::attributeValuesTakeReferencesToo()
{
    const XmlDocument document = XmlReader::read("<a x='&AMP;amp; &#x41; \"q\" AT&T'/>");
    QCOMPARE(document.root().attributes().size(), size_t(1));
    // "&AMP;" gives "&" and the "amp;" behind it stays, so the value begins with a literal
    // "&amp;". Double quotes need no escape within single quotes.
    QCOMPARE(document.root().attributes().front().value, QByteArray("&amp; A \"q\" AT&T"));
}

void XmlReaderTest::bytesBeforeTheRoot_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("accepted");

    QTest::addRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF<a/>") << true;
    // The explicit length 6 is needed because the zero bytes would otherwise end the literal
    // early. The marks are merely skipped: the element after them is still read as single bytes.
    QTest::addRow("UTF-16 marks and zero bytes")
        << QByteArray("\xFF\xFE\x00\x00\xFE\xFF", 6) + "<a/>" << true;
    QTest::addRow("white space") << QByteArray(" \t\r\n<a/>") << true;
    QTest::addRow("a letter") << QByteArray(" a<a/>") << false;
    // Being beyond ASCII is not enough for a byte to be skipped: these two form a letter in UTF-8
    // and count as text.
    QTest::addRow("another high byte") << QByteArray("\xC3\xA9<a/>") << false;
}

void XmlReaderTest::bytesBeforeTheRoot()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, accepted);
    try {
        QCOMPARE(XmlReader::read(input).root().name(), QByteArray("a"));
        // This fails a row whose input was read although it should have been refused; the catch
        // block covers the opposite case.
        QVERIFY(accepted);
    } catch (const XmlParseError &error) {
        QVERIFY2(!accepted, error.what());
        QCOMPARE(error.fault(), QStringLiteral("text before the first element"));
    }
}

// Each of these must end in the fault given (or none), without a crash, a
// stack overflow or an endless loop.
void XmlReaderTest::hostileInput_data()
{
    // An empty fault means that the input must be read without error.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("fault");

    // None of these elements is closed, yet the depth fault is expected, so the limit has to act
    // while the reader descends and not once the input has ended.
    QTest::addRow("nesting 100000 deep")
        << QByteArray("<a>").repeated(100000) << "elements nested deeper than 256 levels";
    QTest::addRow("nesting 256 deep")
        << QByteArray("<a>").repeated(256) + QByteArray("</a>").repeated(256) << QString();
    QTest::addRow("nesting 257 deep")
        << QByteArray("<a>").repeated(257) + QByteArray("</a>").repeated(257)
        << "elements nested deeper than 256 levels";
    QTest::addRow("a million empty elements")
        << "<r>" + QByteArray("<a/>").repeated(1000000) + "</r>"
        << "more than 100000 elements and attributes";
    // The repeated name is a fault too, but the limit must be the one reported, so it has to stop
    // the reader before a repeat is announced.
    QTest::addRow("a million attributes") << "<r" + QByteArray(" a=''").repeated(1000000) + "/>"
                                          << "more than 100000 elements and attributes";
    // 99,999 attributes and their one element make exactly 100,000, the largest count allowed.
    // Comparing all pairs of names would take about five billion steps, so a slow search for
    // repeated names shows up here.
    QTest::addRow("many distinct attributes") << [] {
        QByteArray input = "<r";
        for (int i = 0; i < 99999; ++i)
            input += " a" + QByteArray::number(i) + "='v'";
        return input + "/>";
    }() << QString();
    QTest::addRow("long name") << "<" + QByteArray(4 << 20, 'n') + "/>" << QString();
    // The dashes break the comment rule long before the missing end matters, so that fault comes
    // first.
    QTest::addRow("long unclosed comment")
        << "<!--" + QByteArray(4 << 20, '-') << "\"--\" inside a comment";
    // None of these has digits or a semicolon, so the text stays literal. Searching to the end of
    // the text for a semicolon at each "&" would make the time grow with the square of the length.
    QTest::addRow("long run of ampersands")
        << wrapped(QByteArray("&#").repeated(1 << 20)) << QString();
    QTest::addRow("long number reference") << wrapped("&#" + QByteArray(1 << 20, '9')) << QString();
    QTest::addRow("zero bytes in text") << wrapped(QByteArray(1000, '\0')) << QString();
    // The length 4 keeps the bytes after the zero in the input.
    QTest::addRow("zero bytes in a tag")
        << QByteArray("<a\0>", 4) << "unexpected byte 0x00 in the tag <a>";
    // Zero bytes ahead of the root are skipped, so this ends like an empty file.
    QTest::addRow("only zero bytes") << QByteArray(1000, '\0') << "the file holds no element";
    QTest::addRow("unterminated quote, long")
        << "<a b='" + QByteArray(1 << 20, 'x') << "the value of the attribute b is not closed";
    // The entity refers to itself, so expanding it would never finish. The comment holds a quoted
    // "]" that must not end the declarations early.
    QTest::addRow("entity declarations are not expanded")
        << QByteArray("<!DOCTYPE a [<!ENTITY e \"&e;&e;\"><!-- ']' -->]><a>&e;</a>") << QString();
    QTest::addRow("external entity is not loaded")
        << QByteArray("<!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&xxe;</a>") << QString();
}

void XmlReaderTest::hostileInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, fault);
    try {
        const XmlDocument document = XmlReader::read(input);
        // Getting this far means nothing was thrown, so a row that expects a fault fails here and
        // shows the missing fault as its message.
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Whatever was read writes out and reads back to the same bytes.
        const QByteArray written = XmlWriter::write(document);
        // The comparison is between two written forms because the writer sets its own layout, so
        // the input itself may differ. If the second read throws, the catch block compares its
        // fault with the empty one and the row fails.
        QCOMPARE(XmlWriter::write(XmlReader::read(written)), written);
        // The reference must still stand as plain text, which proves that neither the entity's
        // value nor the external file took its place.
        if (input.contains("&e;") || input.contains("&xxe;"))
            QVERIFY(document.root().text().startsWith('&'));
    } catch (const XmlParseError &error) {
        QCOMPARE(error.fault(), fault);
    }
}

void XmlReaderTest::largeInputIsRead()
{
    const QByteArray text(12 << 20, 'x');
    const XmlDocument document = XmlReader::read(wrapped(text));
    // The text is 12 MiB in one piece. The lower-case name also checks that findChild ignores
    // case.
    QCOMPARE(document.root().findChild("fontname")->text().size(), text.size());
}

// Control characters, zero bytes and high bytes in a text come back as the
// same bytes after a write and a read.
void XmlReaderTest::rawBytesRoundTrip()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte) {
        // "<" would open markup and "&" could start a reference, so the raw input leaves them out.
        // The other 254 bytes are put in unescaped.
        if (byte != '<' && byte != '&')
            all.append(char(byte));
    }
    const XmlDocument document = XmlReader::read(wrapped(all));
    QCOMPARE(document.root().findChild("FontName")->text(), all);
    const QByteArray written = XmlWriter::write(document);
    // The first check covers raw bytes alone. This one covers the writer as well, whose references
    // for quotes, ">" and the bytes from 128 up must turn back into the same single bytes.
    QCOMPARE(XmlReader::read(written).root().findChild("FontName")->text(), all);
}

// The main function it generates sets up a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(XmlReaderTest)
#include "tst_xml_reader.moc"
