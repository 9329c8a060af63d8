#pragma once

#include "settings/XmlDeclaration.h"
#include "settings/XmlElement.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

// The whole configuration file in memory: the declaration, the other items
// around the root element (comments, document type, processing instructions,
// kept as they were written) and the root element.
class XmlDocument {
public:
    // An empty document: a root element without children and no prolog.
    explicit XmlDocument(QByteArray rootName);
    XmlDocument(XmlDocument &&) = default;
    XmlDocument &operator=(XmlDocument &&) = default;

    const std::optional<XmlDeclaration> &declaration() const { return m_declaration; }
    void setDeclaration(XmlDeclaration declaration) { m_declaration = std::move(declaration); }

    const QList<QByteArray> &prologItems() const { return m_prolog; }
    void appendPrologItem(QByteArray item) { m_prolog.append(std::move(item)); }

    const QList<QByteArray> &epilogItems() const { return m_epilog; }
    void appendEpilogItem(QByteArray item) { m_epilog.append(std::move(item)); }

    XmlElement &root() { return *m_root; }
    const XmlElement &root() const { return *m_root; }
    void setRoot(std::unique_ptr<XmlElement> root) { m_root = std::move(root); }

private:
    std::optional<XmlDeclaration> m_declaration;
    QList<QByteArray> m_prolog;
    QList<QByteArray> m_epilog;
    std::unique_ptr<XmlElement> m_root;
};
