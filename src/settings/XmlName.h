#pragma once

#include <QByteArray>
#include <QString>

// The characters of element and attribute names: ASCII letters, digits, "-",
// ".", ":" and "_". The reader takes no other, so every name it gives back
// can be written again unchanged.
class XmlName {
public:
    static bool isNameChar(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.' || c == ':' || c == '_';
    }

    // The element name for a part of a value's path; "_" stands in for
    // every character not allowed in a name.
    static QByteArray fromPathPart(const QString &part);
};
