#pragma once

#include "platform/TrayArea.h"

// The desktop's tray, chosen for each icon shown: the XEmbed tray wherever a
// manager holds it (every panel tried that offers both kinds handles XEmbed
// icons best), else a StatusNotifierItem panel on the session bus, else an
// XEmbed icon that waits for a manager to come. Each XEmbed icon window gets a
// window class of its own, named after the icon: GNOME Shell's AppIndicator
// extension keeps one icon per class and process.
class X11TrayArea final : public TrayArea {
public:
    std::unique_ptr<TrayIconBackend> createIcon(const QString &name) override;
};
