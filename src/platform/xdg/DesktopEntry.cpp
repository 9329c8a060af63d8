#include "platform/xdg/DesktopEntry.h"

namespace DesktopEntry {

QString escapeString(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': escaped += QLatin1String("\\\\"); break;
        case '\n': escaped += QLatin1String("\\n"); break;
        case '\t': escaped += QLatin1String("\\t"); break;
        case '\r': escaped += QLatin1String("\\r"); break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

QString execLine(const QString &programFile)
{
    // Quoting makes blanks and every other reserved character part of the
    // one program path; the quoting rule is applied after the string rule.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : programFile) {
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
        case '\\':
            quoted += QLatin1Char('\\');
            quoted += c;
            break;
        case '%':
            quoted += QLatin1String("%%");
            break;
        default:
            quoted += c;
            break;
        }
    }
    quoted += QLatin1Char('"');
    return escapeString(quoted);
}

} // namespace DesktopEntry
