#pragma once

#include <QString>

class FormStorage;

// The stored value Language: "Korea" or "English", compared exactly; any
// other text means the language is not settled yet.
enum class Language { Unsettled, Korea, English };

Language languageFromText(const QString &text);
// "Korea" or "English", which also names the language's file; empty for
// an unsettled language.
QString textOf(Language language);

// The language in force, read from the store at the moment it is needed.
Language storedLanguage(const FormStorage &store);
// Texts that code sets by language are Korean when the stored language is
// Korea, and English otherwise.
bool inKorean(const FormStorage &store);
