#pragma once

#include <QByteArray>

// An attribute of an element read from a file, its value with references
// already replaced. The program writes none of its own.
struct XmlAttribute {
    QByteArray name;
    QByteArray value;
};
