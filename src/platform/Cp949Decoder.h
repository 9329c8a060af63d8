#pragma once

#include <QByteArrayView>
#include <QString>

// Code page 949 (Korean, the superset of EUC-KR) to text, through the
// system's converter. An invalid byte decodes as U+FFFD and decoding goes on
// after it; where the system has no converter for the code page, every byte
// is taken as the Latin-1 letter of its value, so that nothing is lost.
class Cp949Decoder {
public:
    virtual ~Cp949Decoder() = default;

    virtual QString decode(QByteArrayView bytes) const = 0;

    // Where the character that starts at `at` ends (a lead byte and its
    // trail byte, or one byte).
    static qsizetype characterEnd(QByteArrayView bytes, qsizetype at)
    {
        const auto lead = [](unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; };
        const auto trail = [](unsigned char byte) {
            return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) ||
                   (byte >= 0x81 && byte <= 0xFE);
        };
        if (at + 1 < bytes.size() && lead(uchar(bytes[at])) && trail(uchar(bytes[at + 1])))
            return at + 2;
        return at + 1;
    }
};
