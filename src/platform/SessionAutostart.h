#pragma once

#include <QIcon>
#include <QString>

// Starting the program with the user's desktop session, and the maker's own
// record of that choice.
class SessionAutostart {
public:
    virtual ~SessionAutostart() = default;

    // Writes the value "AutoStart", 1 or 0, into the maker's per-user
    // settings. Throws std::runtime_error with the message
    // "Failed to set data for 'AutoStart'" when it cannot be written.
    virtual void writeAutoStartValue(bool on) = 0;

    // Makes the user's next desktop sessions start `programFile` (its full
    // path, which may hold any character), or no longer start it. Where the
    // desktop shows the entry, it shows `icon` (the program's). Throws
    // std::runtime_error with the system's reason when it cannot; the
    // sessions then go on as before.
    virtual void setStartsWithSession(bool on, const QString &programFile, const QIcon &icon) = 0;
};
