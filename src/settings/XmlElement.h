#pragma once

#include "settings/XmlAttribute.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <vector>

// An element of the configuration document. Names and texts are bytes as
// read; the texts the program sets are in the system's narrow encoding
// (UTF-8 on Linux, the ANSI code page on Windows), or UTF-8 where that
// would not read back as set.
class XmlElement {
public:
    explicit XmlElement(QByteArray name) : m_name(std::move(name)) {}

    const QByteArray &name() const { return m_name; }

    const QByteArray &text() const { return m_text; }
    void setText(QByteArray text) { m_text = std::move(text); }
    void appendText(QByteArrayView text) { m_text.append(text); }

    const std::vector<XmlAttribute> &attributes() const { return m_attributes; }
    void addAttribute(QByteArray name, QByteArray value);

    const std::vector<std::unique_ptr<XmlElement>> &children() const { return m_children; }
    bool hasChildren() const { return !m_children.empty(); }
    XmlElement &appendChild(std::unique_ptr<XmlElement> child);
    XmlElement &appendChild(QByteArray name);

    // Compared without regard to ASCII letter case; of two namesakes the
    // later one is found.
    XmlElement *findChild(QByteArrayView name);
    const XmlElement *findChild(QByteArrayView name) const;

private:
    QByteArray m_name;
    QByteArray m_text;
    std::vector<XmlAttribute> m_attributes;
    std::vector<std::unique_ptr<XmlElement>> m_children;
};
