/*
 * Turns the bytes of a stored value into an integer or a truth value without reporting failure:
 * unfit text falls back to -1 or false. Both conversions share one test for a number, which allows
 * a sign and digits only, so a blank on either side makes the text no number.
 */
#include "settings/ValueText.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits after an optional sign, or nothing when the text is no number.
std::optional<QByteArrayView> numberDigits(QByteArrayView text)
{
    if (text.startsWith('-') || text.startsWith('+'))
        text = text.sliced(1);
    // A lone sign leaves nothing here; all_of alone would accept the empty rest.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    return text;
}

bool isOneOf(QByteArrayView text, const std::array<QByteArrayView, 3> &words)
{
    return std::any_of(words.begin(), words.end(), [text](QByteArrayView word) {
        return text.compare(word, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

int ValueText::toInteger(QByteArrayView text)
{
    const std::optional<QByteArrayView> digits = numberDigits(text);
    if (!digits)
        return -1;
    const bool negative = text.startsWith('-');
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 gives -1.
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    long long value = 0;
    for (const char digit : *digits) {
        value = value * 10 + (digit - '0');
        // Testing after every digit keeps value far from overflowing, however long the text is.
        if (value > limit)
            return -1;
    }
    return static_cast<int>(negative ? -value : value);
}

bool ValueText::toBoolean(QByteArrayView text)
{
    static constexpr std::array<QByteArrayView, 3> trueWords{"TRUE", "YES", "Y"};
    static constexpr std::array<QByteArrayView, 3> falseWords{"FALSE", "NO", "N"};
    if (isOneOf(text, trueWords))
        return true;
    if (isOneOf(text, falseWords))
        return false;
    const std::optional<QByteArrayView> digits = numberDigits(text);
    // Looks at digits, not at the value, so a number too large for an int is still true and "-0"
    // is false.
    return digits && std::any_of(digits->begin(), digits->end(), [](char c) { return c != '0'; });
}
