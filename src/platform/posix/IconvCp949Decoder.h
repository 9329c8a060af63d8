#pragma once

#include "platform/Cp949Decoder.h"

#include <optional>

// Code page 949 through iconv, for the language files and the settings file.
class IconvCp949Decoder final : public Cp949Decoder {
public:
    IconvCp949Decoder();
    ~IconvCp949Decoder() override;
    IconvCp949Decoder(const IconvCp949Decoder &) = delete;
    IconvCp949Decoder &operator=(const IconvCp949Decoder &) = delete;

    QString decode(QByteArrayView bytes) const override;

private:
    // Opened at the first decoding: most programs' files are UTF-8, and
    // opening loads the code page's tables.
    mutable std::optional<void *> m_converter;
};
