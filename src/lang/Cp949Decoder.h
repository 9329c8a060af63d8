#pragma once

#include <QByteArrayView>
#include <QString>

// Code page 949 (Korean, the superset of EUC-KR) to text, through the
// system's converter (iconv; on Windows the backend's own).
// An invalid byte decodes as U+FFFD and decoding goes on after it.
class Cp949Decoder {
public:
    Cp949Decoder();
    ~Cp949Decoder();
    Cp949Decoder(const Cp949Decoder &) = delete;
    Cp949Decoder &operator=(const Cp949Decoder &) = delete;

    QString decode(QByteArrayView bytes);

    // Where the character that starts at `at` ends (a lead byte and its
    // trail byte, or one byte).
    static qsizetype characterEnd(QByteArrayView bytes, qsizetype at);

private:
    void *m_converter;
};
