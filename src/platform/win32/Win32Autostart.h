#pragma once

#include "platform/SessionAutostart.h"

// The current user's registry: the DWORD "AutoStart" under
// "Software\VuderARI", and the string "VuderARI" in the Run key, which the
// shell starts at log-on.
class Win32Autostart : public SessionAutostart {
public:
    static constexpr const char *makerKey = "HKEY_CURRENT_USER\\Software\\VuderARI";
    static constexpr const char *runKey =
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr const char *runValue = "VuderARI";

    void writeAutoStartValue(bool on) override;
    void setStartsWithSession(bool on, const QString &programFile, const QIcon &icon) override;

    // What the Run value holds: the path in quotes, so that the shell does
    // not cut a path with blanks at the first one.
    static QString runCommand(const QString &programFile);
};
