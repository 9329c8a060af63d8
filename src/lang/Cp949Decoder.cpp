/*
 * Steps through code page 949 text by byte ranges alone, without converting it; a lead byte
 * lacking a valid trail byte counts as one character.
 */
#include "lang/Cp949Decoder.h"

namespace {

bool isLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

bool isTrailByte(unsigned char byte)
{
    return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) ||
           (byte >= 0x81 && byte <= 0xFE);
}

} // namespace

qsizetype Cp949Decoder::characterEnd(QByteArrayView bytes, qsizetype at)
{
    // B0 A1 ends at + 2, B0 20 at + 1.
    if (at + 1 < bytes.size() && isLeadByte(uchar(bytes[at])) && isTrailByte(uchar(bytes[at + 1])))
        return at + 2;
    return at + 1;
}
