#pragma once

#include <QString>

// A locale by its ISO 639 language and ISO 3166 territory codes ("ko", "KR");
// either may be empty.
struct LocaleName {
    QString language;
    QString territory;
};

class SystemLocale {
public:
    virtual ~SystemLocale() = default;

    // The locale the user interface's language follows.
    virtual LocaleName defaultLocale() = 0;
};
