/*
 * Turns one language-file value into two texts: "&Open|O&pen it" gives the caption "&Open" and the
 * hint "Open it".
 */
#include "lang/LanguageValue.h"

LanguageValue LanguageValue::parse(QString value)
{
    value.replace(QLatin1String("#13#10"), QLatin1String("\n"));
    LanguageValue texts;
    const qsizetype bar = value.indexOf(u'|');
    texts.caption = bar < 0 ? value : value.left(bar);
    texts.hint = bar < 0 ? value : value.mid(bar + 1);
    texts.hint.remove(u'&');
    return texts;
}
