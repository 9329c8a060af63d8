#include "settings/XmlWriter.h"

namespace {

void appendEscaped(QByteArray &out, char c)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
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
            out.append("&#x");
            out.append(hexDigits[byte >> 4]);
            out.append(hexDigits[byte & 0xF]);
            out.append(';');
        }
        break;
    }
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
    XmlWriter writer(out);
    writer.writeDeclaration(document.declaration().value_or(XmlDeclaration()));
    writer.writeItems(document.prologItems());
    writer.writeElement(document.root(), 0);
    writer.writeItems(document.epilogItems());
    return out;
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
        m_out.append(item);
        endLine();
    }
}

void XmlWriter::writeElement(const XmlElement &element, int depth)
{
    m_out.append(QByteArray(depth * 2, ' '));
    writeOpeningTag(element);
    if (element.hasChildren()) {
        m_out.append('>');
        endLine();
        for (const auto &child : element.children())
            writeElement(*child, depth + 1);
        m_out.append(QByteArray(depth * 2, ' '));
        m_out.append("</").append(escape(element.name())).append('>');
    } else if (!element.text().isEmpty()) {
        m_out.append('>').append(escape(element.text()));
        m_out.append("</").append(escape(element.name())).append('>');
    } else {
        m_out.append("/>");
    }
    endLine();
}

void XmlWriter::writeOpeningTag(const XmlElement &element)
{
    m_out.append('<').append(escape(element.name()));
    for (const XmlAttribute &attribute : element.attributes())
        m_out.append(' ')
            .append(escape(attribute.name))
            .append("=\"")
            .append(escape(attribute.value))
            .append('"');
}
