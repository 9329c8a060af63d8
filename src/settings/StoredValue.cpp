/*
 * Builds a fresh list of the built-in settings on each call; the C++ type of each literal fixes
 * the kind its value is later read and written in, so 65280 makes an int and true a bool.
 */
#include "settings/StoredValue.h"

StoredValues defaultStoredValues()
{
    return {
        {QStringLiteral("AlignType"), 3},
        {QStringLiteral("FontName"), QStringLiteral("MS Sans Serif")},
        {QStringLiteral("FontSize"), 3},
        {QStringLiteral("isCapsLed"), true},
        {QStringLiteral("isNumLed"), true},
        {QStringLiteral("isScrollLed"), true},
        {QStringLiteral("CapsOnColor"), 65280},
        {QStringLiteral("NumOnColor"), 65280},
        {QStringLiteral("ScrollOnColor"), 65280},
        {QStringLiteral("isCapsIcon"), true},
        {QStringLiteral("isNumIcon"), true},
        {QStringLiteral("isScrollIcon"), true},
        {QStringLiteral("AutoStart"), false},
        {QStringLiteral("Language"), QString()},
    };
}
