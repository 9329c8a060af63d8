#pragma once

#include "platform/Cp949Decoder.h"

// Code page 949 through the system's own table, whatever the ANSI code page
// of the machine is.
class Win32Cp949Decoder final : public Cp949Decoder {
public:
    QString decode(QByteArrayView bytes) const override;
};
