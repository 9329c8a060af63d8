#pragma once

#include "platform/LockKey.h"
#include "platform/posix/UniqueFd.h"

#include <QElapsedTimer>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The lock keys' LEDs as the kernel drives them, one set per keyboard that
// has them: <root>/inputN::capslock, ::numlock and ::scrolllock, each with a
// "brightness" file that every user may read. The kernel follows the
// compositor's lock state whatever window has the focus, but sends no notice
// of a change: read it on every poll. Keyboards plugged in or out are found
// by a new look at the folder every few seconds, and at once when one of
// them is gone.
class KernelLeds {
public:
    explicit KernelLeds(QString root = QStringLiteral("/sys/class/leds"));

    // Whether the key's LED is lit on any keyboard; nothing when no keyboard
    // has an LED for it.
    std::optional<bool> isOn(LockKey key);

private:
    std::optional<bool> read(LockKey key, bool &lost) const;
    void rescanIfDue();
    void rescan();

    QString m_root;
    // The open brightness files of each key, read again from their start.
    std::array<std::vector<UniqueFd>, 3> m_files;
    QElapsedTimer m_sinceScan;
};
