/*
 * Asks Windows for the system default locale and returns its language and country codes.
 */
#include "platform/win32/Win32SystemLocale.h"

#include <windows.h>

namespace {

QString localeInfo(LCID locale, LCTYPE type)
{
    wchar_t buffer[16] = {};
    const int length = ::GetLocaleInfoW(locale, type, buffer, int(std::size(buffer)));
    // The length counts the terminating null: 3 means two letters, 0 a failure.
    return length > 1 ? QString::fromWCharArray(buffer, length - 1) : QString();
}

} // namespace

LocaleName Win32SystemLocale::defaultLocale()
{
    const LCID locale = ::GetSystemDefaultLCID();
    return {localeInfo(locale, LOCALE_SISO639LANGNAME), localeInfo(locale, LOCALE_SISO3166CTRYNAME)};
}
