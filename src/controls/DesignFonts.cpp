/*
 * Registers, for each design family, an ordered list of substitutes in the table QFont keeps for
 * the whole application. The family names returned for callers must be spelled as they are
 * registered, since substitutes are looked up by name.
 */
#include "controls/DesignFonts.h"

#include <QFont>
#include <QString>
#include <QStringList>

QStringList designFontFamilies()
{
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("굴림"), QStringLiteral("Tahoma"),
            QStringLiteral("Comic Sans MS")};
}

void substituteDesignFonts()
{
    const QString hangul = QStringLiteral("NanumGothic");
    // Order is preference: the Latin faces come first and the Hangul one last, to supply the
    // characters they lack.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), hangul});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans"), hangul});
    QFont::insertSubstitutions(QStringLiteral("굴림"), {hangul, QStringLiteral("NanumBarunGothic")});
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"),
                               {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans"), hangul});
}
