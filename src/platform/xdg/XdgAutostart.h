#pragma once

#include "platform/SessionAutostart.h"

#include <QString>

// The session autostart of freedesktop desktops: an entry VuderARI.desktop
// in the autostart folder of the user's configuration home, and the maker's
// values in VuderARI.conf there, as Qt's native settings for the organisation
// "VuderARI" write them.
class XdgAutostart : public SessionAutostart {
public:
    void writeAutoStartValue(bool on) override;
    void setStartsWithSession(bool on, const QString &programFile, const QIcon &icon) override;

    // $XDG_CONFIG_HOME/autostart/VuderARI.desktop, or under ~/.config when
    // the variable is unset or not an absolute path.
    static QString entryPath();
    // Where the entry's icon is written: the user's hicolor icon theme.
    static QString iconPath();
    // The maker's values: VuderARI.conf in the same configuration home.
    static QString makerSettingsPath();
};
