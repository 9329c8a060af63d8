#include "settings/Language.h"

#include "settings/FormStorage.h"

namespace {

const QString korea = QStringLiteral("Korea");
const QString english = QStringLiteral("English");

} // namespace

Language languageFromText(const QString &text)
{
    if (text == korea)
        return Language::Korea;
    if (text == english)
        return Language::English;
    return Language::Unsettled;
}

QString textOf(Language language)
{
    if (language == Language::Korea)
        return korea;
    if (language == Language::English)
        return english;
    return QString();
}

Language storedLanguage(const FormStorage &store)
{
    return languageFromText(store.read(Stored::Language));
}

bool inKorean(const FormStorage &store)
{
    return storedLanguage(store) == Language::Korea;
}
