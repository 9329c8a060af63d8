#pragma once

#include <QString>

// The texts a language-file value gives a component: "#13#10" is a line
// break, the first "|" separates caption and hint, and without one the whole
// value is both. The hint loses every "&"; the caption keeps them.
struct LanguageValue {
    QString caption;
    QString hint;

    static LanguageValue parse(QString value);
};
