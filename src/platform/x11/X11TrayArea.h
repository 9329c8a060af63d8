#pragma once

#include "platform/TrayArea.h"

// The desktop's tray, chosen for each icon shown: the XEmbed tray wherever a
// manager holds it (every panel tried that offers both kinds handles XEmbed
// icons best), else a StatusNotifierItem panel on the session bus, else an
// XEmbed icon that waits for a manager to come.
class X11TrayArea final : public TrayArea {
public:
    std::unique_ptr<TrayIconBackend> createIcon() override;
};
