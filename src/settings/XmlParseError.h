#pragma once

#include <QString>

#include <stdexcept>

// A fault found while reading an XML file, with the line it is on.
class XmlParseError : public std::runtime_error {
public:
    XmlParseError(int line, const QString &fault);

    int line() const { return m_line; }
    const QString &fault() const { return m_fault; }

private:
    int m_line;
    QString m_fault;
};
