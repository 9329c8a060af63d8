#pragma once

#include "settings/XmlDocument.h"

#include <QByteArray>
#include <QByteArrayView>

// Writes a document in the program's own layout: CR LF after every line, two
// spaces of indentation per level, the empty-element tag for an empty text,
// and names, texts and attribute values escaped so that the file holds only
// ASCII. A document without a declaration gets the standard one.
class XmlWriter {
public:
    static QByteArray write(const XmlDocument &document);

    // The five named escapes, and a hexadecimal reference for every byte
    // from 128 up; all other bytes stay as they are.
    static QByteArray escape(QByteArrayView bytes);

private:
    explicit XmlWriter(QByteArray &out) : m_out(out) {}

    void writeDeclaration(const XmlDeclaration &declaration);
    void writeItems(const QList<QByteArray> &items);
    void writeElement(const XmlElement &element, int depth);
    void writeOpeningTag(const XmlElement &element);
    void endLine() { m_out.append("\r\n"); }

    QByteArray &m_out;
};
