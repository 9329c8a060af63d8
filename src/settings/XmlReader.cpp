/*
 * Parses the bytes in one forward pass with a single cursor, m_pos, and builds the document on the
 * way: leading bytes, prolog, root element with its descendants, epilog. Reading methods leave the
 * cursor just behind what they consumed, and the next one relies on that. The first fault throws
 * an XmlParseError with its line, so a partial document is never returned. Comments and processing
 * instructions are kept as raw bytes around the root and dropped inside it. Limits on nesting and
 * on the number of elements and attributes bound the work one file can cause.
 */
#include "settings/XmlReader.h"

#include "settings/XmlName.h"
#include "settings/XmlParseError.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The bytes are judged singly, so they are skipped in any order and number rather than matched as
// whole byte-order marks.
bool isLeadingByte(char c)
{
    switch (static_cast<unsigned char>(c)) {
    case 0:
    case 0xEF: // the bytes of the byte-order marks
    case 0xBB:
    case 0xBF:
    case 0xFE:
    case 0xFF:
        return true;
    default:
        return isWhiteSpace(c);
    }
}

// Gives -1 for a character that is no digit of the base, which ends the run of digits in
// numericReference.
int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// What a reference stands for and how many raw bytes it takes up, ampersand and semicolon
// included.
struct Reference {
    char byte;
    qsizetype length;
};

struct NamedReference {
    QByteArrayView name;
    char byte;
};

// The semicolon is part of each name, so an ampersand followed by "amp" without one is left as
// plain text.
constexpr std::array<NamedReference, 5> namedReferences{{
    {"amp;", '&'},
    {"lt;", '<'},
    {"gt;", '>'},
    {"apos;", '\''},
    {"quot;", '"'},
}};

// `rest` begins at the "#". In "#x41;" the digits start at index 2 and end stops at 4, which gives
// byte 0x41 and length 6, the ampersand included; "#65;" gives the same byte with length 5.
std::optional<Reference> numericReference(QByteArrayView rest)
{
    // Only a small x selects hexadecimal: in "#X41;" no decimal digit follows the "#", so it is no
    // reference.
    const bool hex = rest.size() > 1 && rest[1] == 'x';
    const qsizetype digitsStart = hex ? 2 : 1;
    qsizetype end = digitsStart;
    // Cutting to eight bits at each step means no count of digits can overflow; 321 ends as 321 -
    // 256 = 65.
    unsigned value = 0;
    for (; end < rest.size(); ++end) {
        const int digit = digitValue(rest[end], hex);
        if (digit < 0)
            break;
        // Only the low eight bits count, so they are all that is kept.
        value = (value * (hex ? 16 : 10) + unsigned(digit)) & 0xFF;
    }
    if (end == digitsStart || end >= rest.size() || rest[end] != ';')
        return std::nullopt;
    return Reference{static_cast<char>(value), end + 2};
}

// The reference starting at the ampersand at `at`, if it is one.
std::optional<Reference> referenceAt(QByteArrayView raw, qsizetype at)
{
    const QByteArrayView rest = raw.sliced(at + 1);
    for (const NamedReference &named : namedReferences) {
        // The size test has to come first, because first() must not be asked for more bytes than
        // there are.
        if (rest.size() >= named.name.size() &&
            rest.first(named.name.size()).compare(named.name, Qt::CaseInsensitive) == 0)
            return Reference{named.byte, named.name.size() + 1};
    }
    if (rest.startsWith('#'))
        return numericReference(rest);
    return std::nullopt;
}

// Replaces each reference once; an ampersand that starts none stays.
QByteArray decodeReferences(QByteArrayView raw)
{
    QByteArray decoded;
    decoded.reserve(raw.size());
    qsizetype pos = 0;
    while (pos < raw.size()) {
        const qsizetype ampersand = raw.indexOf('&', pos);
        if (ampersand < 0) {
            decoded.append(raw.sliced(pos));
            break;
        }
        decoded.append(raw.sliced(pos, ampersand - pos));
        // The position moves past the whole reference and the decoded byte is not looked at again,
        // so "&amp;lt;" becomes "&lt;" and not "<".
        if (const std::optional<Reference> reference = referenceAt(raw, ampersand)) {
            decoded.append(reference->byte);
            pos = ampersand + reference->length;
        } else {
            decoded.append('&');
            pos = ampersand + 1;
        }
    }
    return decoded;
}

bool isVersionNumber(QByteArrayView version)
{
    // The size test demands a digit after the point: "1." fails, "1.1" and "1.10" pass.
    return version.size() > 2 && version.startsWith("1.") &&
           std::all_of(version.begin() + 2, version.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool isEncodingName(QByteArrayView encoding)
{
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return !encoding.isEmpty() && isLetter(encoding.front()) &&
           std::all_of(encoding.begin(), encoding.end(), [isLetter](char c) {
               return isLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
           });
}

// What a message quotes from the file: names and values of any length in any
// encoding, cut to what a person reads at a glance.
QString quoted(QByteArrayView bytes)
{
    constexpr qsizetype maxQuoted = 40;
    // A UTF-8 sequence is at most four bytes: enough to fill the quote.
    QString text = QString::fromUtf8(bytes.first(std::min(bytes.size(), 4 * maxQuoted)));
    if (text.size() <= maxQuoted && bytes.size() <= 4 * maxQuoted)
        return text;
    text.truncate(maxQuoted);
    return text + QStringLiteral("...");
}

} // namespace

// The document holds its own copies of what it keeps, so `bytes` need not outlive it.
XmlDocument XmlReader::read(QByteArrayView bytes)
{
    return XmlReader(bytes).readDocument();
}

XmlDocument XmlReader::readDocument()
{
    skipLeadingBytes();
    // The nameless root only fills the place until setRoot below; the prolog needs a document to
    // go into before the root has been read.
    XmlDocument document{QByteArray()};
    readProlog(document);
    document.setRoot(readElement(0));
    readEpilog(document);
    return document;
}

void XmlReader::skipLeadingBytes()
{
    while (!atEnd() && isLeadingByte(peek()))
        ++m_pos;
    if (atEnd())
        fail(QStringLiteral("the file holds no element"));
    // From here on the cursor stands on a "<", which readElement steps over without testing it.
    if (peek() != '<')
        fail(QStringLiteral("text before the first element"));
}

// Returns with the cursor on the "<" of the root element, none of which has been consumed.
void XmlReader::readProlog(XmlDocument &document)
{
    // True for the first item only, so a declaration behind a comment is refused and so is a
    // second declaration.
    bool first = true;
    bool documentTypeSeen = false;
    for (;;) {
        const qsizetype start = m_pos;
        if (lookingAt("<?")) {
            m_pos += 2;
            const QByteArray target =
                readName(QStringLiteral("the target of a processing instruction"));
            if (target.compare("xml", Qt::CaseInsensitive) == 0) {
                if (!first)
                    failAt(start, QStringLiteral("the XML declaration must come first"));
                document.setDeclaration(readDeclaration(start));
            } else {
                document.appendPrologItem(readProcessingInstruction(start, target));
            }
        } else if (lookingAt("<!--")) {
            document.appendPrologItem(readComment());
        } else if (lookingAt("<!DOCTYPE")) {
            if (documentTypeSeen)
                fail(QStringLiteral("a second document type declaration"));
            documentTypeSeen = true;
            document.appendPrologItem(readDocumentType());
        } else if (lookingAt("<!")) {
            // Comments and DOCTYPE also begin with "<!", so this test works only after theirs.
            fail(QStringLiteral("unknown markup \"<!\""));
        } else {
            return; // the root element
        }
        first = false;
        skipWhiteSpace();
        if (atEnd())
            fail(QStringLiteral("the file has no root element"));
        if (peek() != '<')
            fail(QStringLiteral("text outside the root element"));
    }
}

// The end of the input is the only way out without a fault; anything but comments, processing
// instructions and filler is refused.
void XmlReader::readEpilog(XmlDocument &document)
{
    for (;;) {
        // Zero bytes after the root are what an interrupted write elsewhere leaves.
        while (!atEnd() && (isWhiteSpace(peek()) || peek() == '\0'))
            ++m_pos;
        if (atEnd())
            return;
        const qsizetype start = m_pos;
        if (lookingAt("<!--")) {
            document.appendEpilogItem(readComment());
        } else if (lookingAt("<?")) {
            m_pos += 2;
            const QByteArray target =
                readName(QStringLiteral("the target of a processing instruction"));
            if (target.compare("xml", Qt::CaseInsensitive) == 0)
                failAt(start, QStringLiteral("the XML declaration must come first"));
            document.appendEpilogItem(readProcessingInstruction(start, target));
        } else if (peek() == '<') {
            fail(QStringLiteral("a second root element"));
        } else {
            fail(QStringLiteral("text after the root element"));
        }
    }
}

// The cursor is already behind the target; `start` is the position of the "<?" and serves the
// messages.
XmlDeclaration XmlReader::readDeclaration(qsizetype start)
{
    XmlDeclaration declaration;
    // A new XmlDeclaration comes with an encoding; clearing it keeps a declaration that names none
    // from seeming to have one.
    declaration.encoding.reset();
    bool hasVersion = false;
    for (;;) {
        // Judged only after the closing "?>" has been ruled out, since that may follow a value
        // directly while two attributes may not touch.
        const bool spaced = skipWhiteSpace();
        if (lookingAt("?>")) {
            m_pos += 2;
            break;
        }
        if (atEnd())
            failAt(start, QStringLiteral("the XML declaration is not closed"));
        if (!spaced)
            fail(QStringLiteral("unexpected %1 in the XML declaration").arg(describeNext()));
        const QByteArray name = readName(QStringLiteral("an attribute of the XML declaration"));
        skipWhiteSpace();
        expect('=',
               QStringLiteral("\"=\" expected after %1 in the XML declaration").arg(quoted(name)));
        skipWhiteSpace();
        const QByteArray value = readQuoted(quoted(name));
        if (name == "version") {
            if (!isVersionNumber(value))
                failAt(start, QStringLiteral("unsupported XML version \"%1\"").arg(quoted(value)));
            declaration.version = value;
            hasVersion = true;
        } else if (name == "encoding") {
            if (!isEncodingName(value))
                failAt(start, QStringLiteral("malformed encoding name \"%1\"").arg(quoted(value)));
            declaration.encoding = value;
        } else if (name == "standalone") {
            declaration.standalone = value == "yes";
        }
        // Any other attribute is dropped.
    }
    if (!hasVersion)
        failAt(start, QStringLiteral("the XML declaration gives no version"));
    return declaration;
}

// The cursor stands behind the target but `start` at the "<?", so the bytes returned are the whole
// instruction, delimiters included.
QByteArray XmlReader::readProcessingInstruction(qsizetype start, const QByteArray &target)
{
    // A target must end at white space or "?>", so "<?a+b?>" is refused. The end of the input
    // passes here, to be reported below as a missing close.
    if (!lookingAt("?>") && !atEnd() && !isWhiteSpace(peek()))
        fail(QStringLiteral("unexpected %1 after the processing instruction %2")
                 .arg(describeNext(), quoted(target)));
    const qsizetype end = find("?>", m_pos);
    if (end < 0)
        failAt(start,
               QStringLiteral("the processing instruction %1 is not closed").arg(quoted(target)));
    m_pos = end + 2;
    return m_bytes.sliced(start, m_pos - start).toByteArray();
}

QByteArray XmlReader::readComment()
{
    const qsizetype start = m_pos;
    // Searching four bytes on, behind "<!--", keeps the opening dashes from counting as the
    // closing ones in "<!-->".
    const qsizetype dashes = find("--", start + 4);
    if (dashes < 0 || dashes + 2 >= m_bytes.size())
        failAt(start, QStringLiteral("the comment is not closed"));
    // The first "--" has to be the close, so a comment ending in "--->" is refused as well.
    if (m_bytes[dashes + 2] != '>')
        failAt(dashes, QStringLiteral("\"--\" inside a comment"));
    m_pos = dashes + 3;
    return m_bytes.sliced(start, m_pos - start).toByteArray();
}

// Looks only for the end and does not interpret the contents. A ">" closes the declaration only
// outside quotes, comments and brackets: in "<!DOCTYPE a [<!ELEMENT b ANY>]>" the first ">" is met
// at depth 1 and passed over, the second at depth 0 ends it.
QByteArray XmlReader::readDocumentType()
{
    const qsizetype start = m_pos;
    m_pos += 9;
    if (!skipWhiteSpace())
        fail(QStringLiteral("white space expected after DOCTYPE"));
    // The quote character that is open, or 0; until it comes again, brackets and the other quote
    // mean nothing.
    char quote = 0;
    int depth = 0;
    while (!atEnd()) {
        const char c = peek();
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (lookingAt("<!--")) {
            // readComment moves the cursor itself, so the step at the end of the loop must be
            // skipped. Quotes and brackets inside the comment are not counted.
            readComment();
            continue;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (depth == 0)
                fail(QStringLiteral("unexpected \"]\" in the document type declaration"));
            --depth;
        } else if (c == '>' && depth == 0) {
            ++m_pos;
            return m_bytes.sliced(start, m_pos - start).toByteArray();
        }
        ++m_pos;
    }
    failAt(start, QStringLiteral("the document type declaration is not closed"));
}

// Calls itself through readContent, with depth 0 for the root and one more for each level. The
// limit is tested before anything is consumed and keeps deep nesting from using up the call stack.
std::unique_ptr<XmlElement> XmlReader::readElement(int depth)
{
    if (depth >= maxDepth)
        fail(QStringLiteral("elements nested deeper than %1 levels").arg(maxDepth));
    countNode();
    // Kept for faults that show only much later, such as a missing end tag, so that the message
    // names the line where the element began.
    const qsizetype tagStart = m_pos;
    ++m_pos; // '<'
    auto element = std::make_unique<XmlElement>(readName(QStringLiteral("an element name")));
    if (readAttributes(*element, tagStart))
        readContent(*element, depth, tagStart);
    return element;
}

// Gives true when content follows, false for an empty-element tag.
bool XmlReader::readAttributes(XmlElement &element, qsizetype tagStart)
{
    const QString elementName = quoted(element.name());
    bool hasContent = false;
    for (;;) {
        const bool spaced = skipWhiteSpace();
        if (lookingAt("/>")) {
            m_pos += 2;
            break;
        }
        if (peek() == '>') {
            ++m_pos;
            hasContent = true;
            break;
        }
        if (atEnd())
            failAt(tagStart, QStringLiteral("the tag <%1> is not closed").arg(elementName));
        // Tested before the white space rule, so a stray character is named in the message instead
        // of being reported as a missing blank.
        if (!XmlName::isNameChar(peek()))
            fail(QStringLiteral("unexpected %1 in the tag <%2>").arg(describeNext(), elementName));
        // Refuses a="1"b="2", where the second name touches the first value.
        if (!spaced)
            fail(QStringLiteral("white space expected between the attributes of <%1>")
                     .arg(elementName));
        countNode();
        QByteArray name = readName(QStringLiteral("an attribute name"));
        skipWhiteSpace();
        expect('=', QStringLiteral("\"=\" expected after the attribute %1").arg(quoted(name)));
        skipWhiteSpace();
        QByteArray value =
            decodeReferences(readQuoted(QStringLiteral("the attribute %1").arg(quoted(name))));
        element.addAttribute(std::move(name), std::move(value));
    }

    // Sorting views puts equal names side by side, so one pass finds a duplicate while the element
    // keeps its attributes in file order. Names are compared byte for byte, so "id" and "ID" may
    // stand together.
    std::vector<QByteArrayView> names;
    names.reserve(element.attributes().size());
    for (const XmlAttribute &attribute : element.attributes())
        names.emplace_back(attribute.name);
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end());
    if (twice != names.end())
        failAt(tagStart, QStringLiteral("the attribute %1 is given twice in <%2>")
                             .arg(quoted(*twice), elementName));
    return hasContent;
}

// Pieces of text and CDATA sections are appended to one text, and what lies between them leaves no
// trace: "a<!-- x -->b" gives "ab". The loop ends only at the end tag or with a fault.
void XmlReader::readContent(XmlElement &element, int depth, qsizetype tagStart)
{
    for (;;) {
        if (atEnd())
            failAt(tagStart,
                   QStringLiteral("the element <%1> is not closed").arg(quoted(element.name())));
        if (peek() != '<') {
            readCharacterData(element);
        } else if (lookingAt("</")) {
            readEndTag(element, tagStart);
            break;
        } else if (lookingAt("<!--")) {
            // Called to check the comment and to move past it; the bytes it returns are dropped.
            readComment();
        } else if (lookingAt("<![CDATA[")) {
            readCData(element);
        } else if (lookingAt("<?")) {
            const qsizetype start = m_pos;
            m_pos += 2;
            const QByteArray target =
                readName(QStringLiteral("the target of a processing instruction"));
            if (target.compare("xml", Qt::CaseInsensitive) == 0)
                failAt(start, QStringLiteral("the XML declaration must come first"));
            readProcessingInstruction(start, target);
        } else if (lookingAt("<!")) {
            // A DOCTYPE inside the root element ends here too, since it is accepted only in the
            // prolog.
            fail(QStringLiteral("unknown markup \"<!\""));
        } else {
            // The child is read through its own end tag, so the loop goes on with whatever follows
            // it.
            element.appendChild(readElement(depth + 1));
        }
    }
    // Between child elements the text is only layout; the writer makes its own.
    if (element.hasChildren())
        element.setText(QByteArray());
}

void XmlReader::readCharacterData(XmlElement &element)
{
    // Without another "<" the text runs to the end of the input, where readContent then reports
    // the element as not closed.
    qsizetype end = m_bytes.indexOf('<', m_pos);
    if (end < 0)
        end = m_bytes.size();
    element.appendText(decodeReferences(m_bytes.sliced(m_pos, end - m_pos)));
    m_pos = end;
}

void XmlReader::readCData(XmlElement &element)
{
    const qsizetype start = m_pos;
    const qsizetype end = find("]]>", start + 9);
    if (end < 0)
        failAt(start, QStringLiteral("the CDATA section is not closed"));
    // Taken as it stands, with references left undecoded. The 9 is the length of the opening
    // "<![CDATA[": with start 0 and one byte inside, end is 10 and the slice is 10 - 0 - 9 = 1
    // byte.
    element.appendText(m_bytes.sliced(start + 9, end - start - 9));
    m_pos = end + 3;
}

void XmlReader::readEndTag(const XmlElement &element, qsizetype tagStart)
{
    const qsizetype start = m_pos;
    m_pos += 2;
    const QByteArray name = readName(QStringLiteral("an element name in the end tag"));
    // Letter case counts here, unlike in XmlElement::findChild, so "<a></A>" is a fault.
    if (name != element.name())
        failAt(start,
               QStringLiteral("the end tag </%1> does not match the start tag <%2> on line %3")
                   .arg(quoted(name), quoted(element.name()))
                   .arg(lineAt(tagStart)));
    skipWhiteSpace();
    // Tested apart from expect() so that the message tells of an unclosed tag and points to where
    // it starts.
    if (atEnd())
        failAt(start, QStringLiteral("the end tag </%1> is not closed").arg(quoted(name)));
    expect('>',
           QStringLiteral("unexpected %1 in the end tag </%2>").arg(describeNext(), quoted(name)));
}

// `what` is the wording for the message. The same test applies at every position, so a name may
// begin with a digit or a hyphen.
QByteArray XmlReader::readName(const QString &what)
{
    const qsizetype start = m_pos;
    while (!atEnd() && XmlName::isNameChar(peek()))
        ++m_pos;
    // An empty name is a fault, so callers get at least one byte.
    if (m_pos == start)
        fail(QStringLiteral("%1 expected, found %2").arg(what, describeNext()));
    return m_bytes.sliced(start, m_pos - start).toByteArray();
}

// Gives the raw bytes between the quotes and leaves decoding to the caller. The end is sought
// before any decoding, so a quote written as a reference cannot end the value.
QByteArray XmlReader::readQuoted(const QString &what)
{
    const char quote = peek();
    if (quote != '"' && quote != '\'')
        fail(QStringLiteral("a quoted value expected for %1, found %2").arg(what, describeNext()));
    const qsizetype start = m_pos;
    // Only the quote that opened the value closes it, so the other kind may stand inside.
    const qsizetype end = m_bytes.indexOf(quote, start + 1);
    if (end < 0)
        failAt(start, QStringLiteral("the value of %1 is not closed").arg(what));
    const qsizetype lessThan = m_bytes.sliced(start + 1, end - start - 1).indexOf('<');
    if (lessThan >= 0)
        failAt(start + 1 + lessThan, QStringLiteral("\"<\" in the value of %1").arg(what));
    m_pos = end + 1;
    return m_bytes.sliced(start + 1, end - start - 1).toByteArray();
}

// Elements and attributes share this one count for the whole document, so neither many small
// elements nor one with a great many attributes gets past the limit.
void XmlReader::countNode()
{
    if (++m_nodes > maxNodes)
        fail(QStringLiteral("more than %1 elements and attributes").arg(maxNodes));
}

// Compares letter case exactly and consumes nothing; callers move the cursor themselves.
bool XmlReader::lookingAt(QByteArrayView text) const
{
    return m_bytes.sliced(m_pos).startsWith(text);
}

// The result tells whether there was any white space, which callers use where a separator is
// required.
bool XmlReader::skipWhiteSpace()
{
    const qsizetype start = m_pos;
    while (!atEnd() && isWhiteSpace(peek()))
        ++m_pos;
    return m_pos > start;
}

// The fault text is composed before the call, so a describeNext() in it speaks of the byte still
// at the cursor.
void XmlReader::expect(char c, const QString &fault)
{
    if (atEnd() || peek() != c)
        fail(fault);
    ++m_pos;
}

// A start beyond the end gives -1, the same as text that is not found, so callers have one failure
// to test for.
qsizetype XmlReader::find(QByteArrayView text, qsizetype from) const
{
    return from > m_bytes.size() ? -1 : m_bytes.indexOf(text, from);
}

int XmlReader::lineAt(qsizetype pos) const
{
    return int(1 + m_bytes.first(std::min(pos, m_bytes.size())).count('\n'));
}

QString XmlReader::describeNext() const
{
    if (atEnd())
        return QStringLiteral("the end of the file");
    const char c = peek();
    // Blanks, control bytes and bytes from 127 up would be unreadable in a message and are given
    // in hexadecimal instead: a tab becomes "byte 0x09".
    if (c > ' ' && c < 127)
        return QStringLiteral("\"%1\"").arg(QChar::fromLatin1(c));
    const QString hex = QString::number(static_cast<unsigned char>(c), 16).toUpper();
    return QStringLiteral("byte 0x") + hex.rightJustified(2, QLatin1Char('0'));
}

// Does not return, which is why readDocumentType can end with this call in place of a result.
void XmlReader::failAt(qsizetype pos, const QString &fault) const
{
    throw XmlParseError(lineAt(pos), fault);
}
