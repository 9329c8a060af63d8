#pragma once

#include "platform/SystemLocale.h"

#include <QByteArray>

// The locale of messages as POSIX orders it: LC_ALL, then LC_MESSAGES, then
// LANG; the first one set and not empty counts.
class PosixSystemLocale final : public SystemLocale {
public:
    LocaleName defaultLocale() override;

    // "ko_KR.UTF-8@euro" gives "ko" and "KR"; "C" and "POSIX" give neither.
    static LocaleName parse(const QByteArray &name);
};
