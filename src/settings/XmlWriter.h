#pragma once

#include "settings/XmlDocument.h"

#include <QByteArray>
#include <QByteArrayView>

#include <limits>
#include <optional>

// Writes a document in the program's own layout: CR LF after every line, two
// spaces of indentation per level, the empty-element tag for an empty text,
// and texts and attribute values escaped so that they hold only ASCII. Names
// are written as read: XML allows no references in them. A document without
// a declaration gets the standard one, or one for UTF-8 when it holds names
// beyond ASCII, which a file without a declaration has in UTF-8.
class XmlWriter {
public:
    static QByteArray write(const XmlDocument &document);
    // Nothing when the written form would be longer than maxSize bytes.
    static std::optional<QByteArray> write(const XmlDocument &document, qsizetype maxSize);

    // The five named escapes, and a hexadecimal reference for every byte
    // from 128 up; all other bytes stay as they are.
    static QByteArray escape(QByteArrayView bytes);

private:
    XmlWriter(QByteArray &out, qsizetype maxSize) : m_out(out), m_maxSize(maxSize) {}

    void writeDocument(const XmlDocument &document);
    void writeDeclaration(const XmlDeclaration &declaration);
    void writeItems(const QList<QByteArray> &items);
    void writeElement(const XmlElement &element, int depth);
    void writeOpeningTag(const XmlElement &element);
    void writeEscaped(QByteArrayView bytes);
    void endLine() { m_out.append("\r\n"); }
    bool overLimit() const { return m_out.size() > m_maxSize; }

    QByteArray &m_out;
    qsizetype m_maxSize;
};
