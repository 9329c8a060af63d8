#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The text forms of the configuration file's integer and boolean values.
class ValueText {
public:
    // An optionally signed decimal integer; any other text gives -1.
    static int toInteger(QByteArrayView text);
    // TRUE, YES, Y and FALSE, NO, N in any letter case; a number is true when
    // it is not zero; any other text is false.
    static bool toBoolean(QByteArrayView text);

    static QByteArray fromInteger(int value) { return QByteArray::number(value); }
    static QByteArray fromBoolean(bool value) { return value ? "TRUE" : "FALSE"; }
};
