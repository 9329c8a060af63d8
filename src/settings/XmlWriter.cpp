/*
 * Turns a document into bytes by appending to one output buffer that the writing methods share:
 * declaration, prolog items, the element tree by recursion, then epilog items. The size limit is
 * checked between elements and between chunks of a long text, so a document that is too large is
 * abandoned early and its partial output dropped.
 */
#include "settings/XmlWriter.h"

#include "settings/XmlName.h"

namespace {

// How much of a long text is escaped between two looks at the size limit.
constexpr qsizetype escapeChunk = 64 * 1024;

void appendEscaped(QByteArray &out, char c)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    // Where char is signed, bytes from 128 up are negative; without the cast they would pass the
    // test below as ASCII.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
    case '"':
        out.append("&quot;");
        break;
    case '&':
        out.append("&amp;");
        break;
    case '\'':
        out.append("&apos;");
        break;
    case '<':
        out.append("&lt;");
        break;
    case '>':
        out.append("&gt;");
        break;
    default:
        if (byte < 128) {
            out.append(c);
        } else {
            // Byte 0xE9 gives the digits at 14 and 9, so it becomes &#xE9; with two digits in
            // every case.
            out.append("&#x");
            out.append(hexDigits[byte >> 4]);
            out.append(hexDigits[byte & 0xF]);
            out.append(';');
        }
        break;
    }
}

// Looks at names only, since texts and attribute values come out as ASCII through escaping. The
// search ends at the first hit.
bool hasNameBeyondAscii(const XmlElement &element)
{
    if (!XmlName::isAscii(element.name()))
        return true;
    for (const XmlAttribute &attribute : element.attributes()) {
        if (!XmlName::isAscii(attribute.name))
            return true;
    }
    for (const auto &child : element.children()) {
        if (hasNameBeyondAscii(*child))
            return true;
    }
    return false;
}

XmlDeclaration declarationFor(const XmlDocument &document)
{
    // A declaration the document already has wins, whatever its names hold.
    if (document.declaration())
        return *document.declaration();
    XmlDeclaration standard;
    if (hasNameBeyondAscii(document.root()))
        standard.encoding = QByteArrayLiteral("UTF-8");
    return standard;
}

} // namespace

QByteArray XmlWriter::escape(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        appendEscaped(out, c);
    return out;
}

QByteArray XmlWriter::write(const XmlDocument &document)
{
    QByteArray out;
    // No buffer can outgrow this limit, so the early stops never trigger and the output is
    // complete.
    XmlWriter(out, std::numeric_limits<qsizetype>::max()).writeDocument(document);
    return out;
}

std::optional<QByteArray> XmlWriter::write(const XmlDocument &document, qsizetype maxSize)
{
    QByteArray out;
    XmlWriter writer(out, maxSize);
    writer.writeDocument(document);
    // A result of exactly maxSize bytes still passes.
    if (writer.overLimit())
        return std::nullopt;
    return out;
}

void XmlWriter::writeDocument(const XmlDocument &document)
{
    writeDeclaration(declarationFor(document));
    writeItems(document.prologItems());
    writeElement(document.root(), 0);
    writeItems(document.epilogItems());
}

void XmlWriter::writeDeclaration(const XmlDeclaration &declaration)
{
    m_out.append("<?xml version=\"").append(escape(declaration.version)).append('"');
    if (declaration.encoding)
        m_out.append(" encoding=\"").append(escape(*declaration.encoding)).append('"');
    if (declaration.standalone)
        m_out.append(" standalone=\"yes\"");
    m_out.append("?>");
    endLine();
}

void XmlWriter::writeItems(const QList<QByteArray> &items)
{
    for (const QByteArray &item : items) {
        // Items go out unescaped, so they must already be complete markup.
        m_out.append(item);
        endLine();
    }
}

// Stops early, leaving the output unfinished, once it is over the limit.
void XmlWriter::writeElement(const XmlElement &element, int depth)
{
    // Elements already open still append their closing tags while the recursion unwinds, so the
    // buffer can grow a little further.
    if (overLimit())
        return;
    m_out.append(QByteArray(depth * 2, ' '));
    writeOpeningTag(element);
    if (element.hasChildren()) {
        m_out.append('>');
        endLine();
        for (const auto &child : element.children())
            writeElement(*child, depth + 1);
        m_out.append(QByteArray(depth * 2, ' '));
        m_out.append("</").append(element.name()).append('>');
    } else if (!element.text().isEmpty()) {
        m_out.append('>');
        // No line break or indentation is put around the text, as it would become part of it.
        writeEscaped(element.text());
        m_out.append("</").append(element.name()).append('>');
    } else {
        m_out.append("/>");
    }
    endLine();
}

void XmlWriter::writeOpeningTag(const XmlElement &element)
{
    m_out.append('<').append(element.name());
    for (const XmlAttribute &attribute : element.attributes()) {
        m_out.append(' ').append(attribute.name).append("=\"");
        writeEscaped(attribute.value);
        m_out.append('"');
    }
}

void XmlWriter::writeEscaped(QByteArrayView bytes)
{
    // A text of 150000 bytes goes in chunks of 65536, 65536 and 18928. A byte grows to at most
    // six, so one chunk can overshoot the limit by no more than 393216 bytes.
    for (qsizetype start = 0; start < bytes.size() && !overLimit(); start += escapeChunk) {
        for (const char c : bytes.sliced(start, std::min(escapeChunk, bytes.size() - start)))
            appendEscaped(m_out, c);
    }
}
