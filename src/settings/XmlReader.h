#pragma once

#include "settings/XmlDocument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// Reads a configuration file's bytes into a document, by hand rather than
// with a standard XML parser: bare ampersands stay as written, the five named
// references are recognised in any letter case and numeric references give
// one byte. Nothing is expanded and nothing is loaded from outside. Throws
// XmlParseError on the first fault.
class XmlReader {
public:
    // Bounds that keep hostile files from exhausting the stack or memory.
    static constexpr int maxDepth = 256;
    static constexpr qsizetype maxNodes = 100'000;

    static XmlDocument read(QByteArrayView bytes);

private:
    explicit XmlReader(QByteArrayView bytes) : m_bytes(bytes) {}

    XmlDocument readDocument();
    void skipLeadingBytes();
    void readProlog(XmlDocument &document);
    void readEpilog(XmlDocument &document);
    XmlDeclaration readDeclaration(qsizetype start);
    QByteArray readProcessingInstruction(qsizetype start, const QByteArray &target);
    QByteArray readComment();
    QByteArray readDocumentType();
    std::unique_ptr<XmlElement> readElement(int depth);
    bool readAttributes(XmlElement &element, qsizetype tagStart);
    void readContent(XmlElement &element, int depth, qsizetype tagStart);
    void readCharacterData(XmlElement &element);
    void readCData(XmlElement &element);
    void readEndTag(const XmlElement &element, qsizetype tagStart);
    QByteArray readName(const QString &what);
    QByteArray readQuoted(const QString &what);
    void countNode();

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    char peek() const { return atEnd() ? '\0' : m_bytes[m_pos]; }
    bool lookingAt(QByteArrayView text) const;
    bool skipWhiteSpace();
    void expect(char c, const QString &fault);
    qsizetype find(QByteArrayView text, qsizetype from) const;
    int lineAt(qsizetype pos) const;
    QString describeNext() const;
    [[noreturn]] void fail(const QString &fault) const { failAt(m_pos, fault); }
    [[noreturn]] void failAt(qsizetype pos, const QString &fault) const;

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_nodes = 0;
};
