#pragma once

#include <QString>

// Texts in the forms a freedesktop desktop entry file demands.
namespace DesktopEntry {

// A value of the kind "string": backslash, newline, tab and carriage return escaped.
QString escapeString(const QString &value);

// An Exec line that starts exactly `programFile`, without arguments: the
// path quoted, its quotes, backquotes, dollars, backslashes and percent
// signs escaped, then the whole escaped as a string value.
QString execLine(const QString &programFile);

} // namespace DesktopEntry
