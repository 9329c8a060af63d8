/*
 * Maps characters one to one, so "a b" and "a_b" give the same name.
 */
#include "settings/XmlName.h"

QByteArray XmlName::fromPathPart(const QString &part)
{
    QByteArray name;
    name.reserve(part.size());
    for (const QChar c : part) {
        const char latin = c.toLatin1();
        // Without the test against 128, an accented Latin-1 letter would pass as a byte above 127.
        name.append(c.unicode() < 128 && isNameChar(latin) ? latin : '_');
    }
    return name;
}
