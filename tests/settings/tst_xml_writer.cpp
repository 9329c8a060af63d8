// The configuration file's writer: escapes, the declaration rules and the layout.
#include "settings/XmlReader.h"
#include "settings/XmlWriter.h"

#include <QtTest>

// Checks the writer from three sides. The escape rows call XmlWriter::escape directly, the
// declaration rows pass a small file through the reader and compare what is written back, and the
// last two slots build a document in memory and write it. The expected bytes are spelled out in
// full for the layout, because indentation and \r\n line ends are part of the result. The tests
// share no documents, so their order does not matter.
class XmlWriterTest : public QObject {
    Q_OBJECT
private slots:
    void escape_data();
    void escape();
    void declaration_data();
    void declaration();
    void layout();
    void sizeLimit();
};

void XmlWriterTest::escape_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("five named") << QByteArray("\"&'<>") << QByteArray("&quot;&amp;&apos;&lt;&gt;");
    QTest::addRow("byte 177") << QByteArray("\xB1") << QByteArray("&#xB1;");
    // 128 is the first byte to become a numeric reference; 0x7F, in the control character row, is
    // the last that stays raw.
    QTest::addRow("bytes 128 and 255") << QByteArray("\x80\xFF") << QByteArray("&#x80;&#xFF;");
    // One reference per byte is what the reader can restore. Written as the single reference
    // &#xD55C; the character would come back as the byte 0x5C, since the reader keeps only the low
    // eight bits.
    QTest::addRow("UTF-8 byte by byte")
        << QString::fromUtf8("한").toUtf8() << QByteArray("&#xED;&#x95;&#x9C;");
    QTest::addRow("control characters unchanged")
        << QByteArray("\x01\t\r\n\x7F", 5) << QByteArray("\x01\t\r\n\x7F", 5);
    QTest::addRow("plain") << QByteArray("MS Sans Serif; 12") << QByteArray("MS Sans Serif; 12");
}

void XmlWriterTest::escape()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(XmlWriter::escape(text), expected);
}

void XmlWriterTest::declaration_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("none") << QByteArray("<a/>")
                          << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
    // A missing encoding stays missing: the default declaration is used only when the file had
    // none at all.
    QTest::addRow("version only") << QByteArray("<?xml version=\"1.0\"?><a/>")
                                  << QByteArray("<?xml version=\"1.0\"?>");
    QTest::addRow("as read") << QByteArray("<?xml version='1.1' encoding='UTF-8'?><a/>")
                             << QByteArray("<?xml version=\"1.1\" encoding=\"UTF-8\"?>");
    QTest::addRow("standalone yes") << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><a/>")
                                    << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>");
    QTest::addRow("standalone no") << QByteArray("<?xml version=\"1.0\" standalone=\"no\"?><a/>")
                                   << QByteArray("<?xml version=\"1.0\"?>");
    // The value counts only in lower case. Anything else, such as "no" or "YES", is dropped on
    // writing and raises no fault.
    QTest::addRow("standalone YES") << QByteArray("<?xml version=\"1.0\" standalone=\"YES\"?><a/>")
                                    << QByteArray("<?xml version=\"1.0\"?>");
    QTest::addRow("other attribute")
        << QByteArray("<?xml version=\"1.0\" flavour=\"x\" encoding=\"ascii\"?><a/>")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ascii\"?>");
}

void XmlWriterTest::declaration()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const QByteArray written = XmlWriter::write(XmlReader::read(input));
    // The root is the same in all rows, so only the declaration varies.
    QCOMPARE(written, expected + "\r\n<a/>\r\n");
}

void XmlWriterTest::layout()
{
    XmlDocument document("Root");
    document.appendPrologItem("<!-- c -->");
    // appendChild returns the new element, which allows the chained calls below. This reference is
    // last used before another child is added to the root.
    XmlElement &group = document.root().appendChild("Group");
    group.addAttribute("kind", "a\"b");
    group.appendChild("Empty");
    group.appendChild("Value").setText("1 < 2");
    group.appendChild("Inner").appendChild("Deep").setText("x");
    document.root().appendChild("Last").addAttribute("n", "\xE9");
    document.appendEpilogItem("<?pi end?>");

    // Elements with children spread over lines, two spaces per level, but a text stays on one line
    // with its tags: the reader keeps white space, so a break there would become part of the
    // value.
    QCOMPARE(XmlWriter::write(document),
             QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                        "<!-- c -->\r\n"
                        "<Root>\r\n"
                        "  <Group kind=\"a&quot;b\">\r\n"
                        "    <Empty/>\r\n"
                        "    <Value>1 &lt; 2</Value>\r\n"
                        "    <Inner>\r\n"
                        "      <Deep>x</Deep>\r\n"
                        "    </Inner>\r\n"
                        "  </Group>\r\n"
                        "  <Last n=\"&#xE9;\"/>\r\n"
                        "</Root>\r\n"
                        "<?pi end?>\r\n"));
}

// The bounded write gives the same bytes up to the limit and nothing beyond.
void XmlWriterTest::sizeLimit()
{
    XmlDocument document("Root");
    // A quote grows from one byte to the six of "&quot;", so the limit has to be measured on the
    // escaped output: 200,000 bytes of text become 1,200,000.
    document.root().appendChild("Value").setText(QByteArray(200000, '"'));
    const QByteArray whole = XmlWriter::write(document);
    QCOMPARE(whole.count("&quot;"), 200000);
    // The limit is inclusive: output of exactly that size is returned whole, while one byte less
    // gives no value at all and not a shortened file.
    QCOMPARE(XmlWriter::write(document, whole.size()), std::optional(whole));
    QCOMPARE(XmlWriter::write(document, whole.size() - 1), std::nullopt);
    // 62 bytes come before the text, so a limit of 100 is passed in the middle of the escaped
    // value.
    QCOMPARE(XmlWriter::write(document, 100), std::nullopt);
}

QTEST_GUILESS_MAIN(XmlWriterTest)
#include "tst_xml_writer.moc"
