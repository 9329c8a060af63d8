#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>

// The characters of element and attribute names: ASCII letters, digits, "-",
// ".", ":" and "_", and every byte above 127, so that a name with letters of
// any script in any ASCII-based encoding is taken as it stands. The reader
// takes no other, so every name it gives back can be written again unchanged.
class XmlName {
public:
    static bool isNameChar(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.' || c == ':' || c == '_' || static_cast<unsigned char>(c) > 127;
    }

    static bool isAscii(QByteArrayView name)
    {
        return std::all_of(name.begin(), name.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 128; });
    }

    // The element name for a part of a value's path; "_" stands in for
    // every character that is no ASCII name character.
    static QByteArray fromPathPart(const QString &part);
};
