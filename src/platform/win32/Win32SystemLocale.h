#pragma once

#include "platform/SystemLocale.h"

// The system's default locale identifier (GetSystemDefaultLCID) by its ISO
// names: 1042 is "ko" and "KR".
class Win32SystemLocale : public SystemLocale {
public:
    LocaleName defaultLocale() override;
};
