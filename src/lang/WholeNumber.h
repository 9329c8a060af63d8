#pragma once

#include <QString>

#include <stdexcept>

// A text that should be a whole number and is not.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &text);
};

// A signed 32-bit number: optional blanks, an optional sign, then decimal
// digits, or hexadecimal ones after "$", "x", "X", "0x" or "0X". Anything
// else, or a number out of range, throws ConversionError.
int toWholeNumber(const QString &text);
