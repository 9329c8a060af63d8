/*
 * Reduces a display string to host, colon and display number, so that different spellings compare
 * equal; what does not parse comes back unchanged.
 */
#include "platform/x11/DisplayIdentity.h"

#include <algorithm>

namespace {

bool allDigits(QByteArrayView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

QByteArray displayIdentity(QByteArrayView display)
{
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return display.toByteArray();
    QByteArrayView host = display.first(colon);
    QByteArrayView number = display.sliced(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0) {
        // A dot needs digits after it: ":0." is returned as it stands.
        if (!allDigits(number.sliced(dot + 1)))
            return display.toByteArray();
        number = number.first(dot);
    }
    // "host::0" is a DECnet name: no other transport is taken apart.
    bool isNumber = false;
    const qulonglong value = allDigits(number) ? number.toULongLong(&isNumber) : 0;
    if (!isNumber || host.endsWith(':'))
        return display.toByteArray();
    if (host == "unix")
        host = {};
    // Printing the parsed value drops leading zeros: "unix:00.1" becomes ":0".
    return host.toByteArray() + ':' + QByteArray::number(value);
}
