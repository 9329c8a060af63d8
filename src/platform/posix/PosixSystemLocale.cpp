/*
 * Takes the first locale variable that has a value and splits it into language and territory,
 * dropping the rest.
 */
#include "platform/posix/PosixSystemLocale.h"

#include <QtGlobal>

#include <algorithm>

LocaleName PosixSystemLocale::defaultLocale()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray name = qgetenv(variable);
        if (!name.isEmpty())
            return parse(name);
    }
    return {};
}

LocaleName PosixSystemLocale::parse(const QByteArray &name)
{
    if (name == "C" || name == "POSIX")
        return {};
    // language[_territory][.codeset][@modifier]
    qsizetype end = name.size();
    // Either mark may be missing, and the earlier one ends the base: in "ko_KR.UTF-8@euro" they
    // stand at 5 and 11, so "ko_KR" remains.
    for (const char mark : {'.', '@'}) {
        const qsizetype at = name.indexOf(mark);
        if (at >= 0)
            end = std::min(end, at);
    }
    const QByteArray base = name.left(end);
    const qsizetype underscore = base.indexOf('_');
    if (underscore < 0)
        return {QString::fromLatin1(base), QString()};
    return {QString::fromLatin1(base.left(underscore)), QString::fromLatin1(base.mid(underscore + 1))};
}
