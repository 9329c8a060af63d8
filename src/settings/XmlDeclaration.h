#pragma once

#include <QByteArray>

#include <optional>

// The XML declaration of a document. Only the parts a save writes back are
// kept: the version, the encoding when there was one, and a standalone
// attribute when it said exactly "yes".
struct XmlDeclaration {
    QByteArray version = "1.0";
    std::optional<QByteArray> encoding = QByteArray("iso-8859-1");
    bool standalone = false;
};
