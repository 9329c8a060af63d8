/*
 * Turns text into a signed 32-bit number in one pass from left to right: blanks, sign and base
 * prefix are stepped over, then digits add up in 64 bits, and the first unusable character or
 * excess value throws.
 */
#include "lang/WholeNumber.h"

#include <limits>

ConversionError::ConversionError(const QString &text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString())
{
}

namespace {

int digitValue(QChar c, int base)
{
    int digit = -1;
    if (c >= u'0' && c <= u'9')
        digit = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        digit = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        digit = c.unicode() - u'A' + 10;
    // One comparison serves both bases: 'b' yields 11, which passes for base 16 and becomes -1 for
    // base 10.
    return digit < base ? digit : -1;
}

} // namespace

int toWholeNumber(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    int base = 10;
    const QStringView rest = QStringView(text).sliced(at);
    if (rest.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        at += 2;
    } else if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X')) {
        base = 16;
        at += 1;
    }
    // Empty text, a lone sign or a bare prefix such as "$" ends here.
    if (at >= text.size())
        throw ConversionError(text);
    // Hexadecimal digits give the 32 bits as they stand ($FFFFFFFF is -1);
    // decimal ones must lie in the signed range.
    const qint64 limit = base == 16 ? qint64(std::numeric_limits<quint32>::max())
                                    : qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text[at], base);
        if (digit < 0)
            throw ConversionError(text);
        value = value * base + digit;
        // Checked after each digit, so the next multiplication starts from at most 32 bits and
        // cannot overflow, however long the text.
        if (value > limit)
            throw ConversionError(text);
    }
    if (base == 16)
        value = qint32(quint32(value));
    // The sign applies after the reinterpretation: "-$FFFFFFFF" gives 1.
    return int(negative ? -value : value);
}
