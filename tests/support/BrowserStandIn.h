#pragma once

#include <QStringList>
#include <QTemporaryDir>

// A stand-in web browser: an `xdg-open` (and $BROWSER) early on PATH that
// records every address it is given, one line per start, and the session bus
// address each start found in its environment. Construct it before
// the first address is opened in the test process: the toolkit looks the
// handler up once.
class BrowserStandIn {
public:
    BrowserStandIn();

    bool isValid() const { return m_valid; }

    // What the stand-in has been given so far, one entry per start.
    QStringList opened() const;

    // Waits until at least `count` starts were recorded, then a little more so
    // that a start too many would show too; gives what was recorded.
    QStringList waitForOpened(int count, int timeoutMs = 5000) const;

    // DBUS_SESSION_BUS_ADDRESS as each start saw it ("" when unset), one entry per start.
    QStringList sessionBuses() const;

private:
    QTemporaryDir m_folder;
    QString m_log;
    QString m_busLog;
    bool m_valid = false;
};
