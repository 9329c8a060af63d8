#pragma once

#include "platform/QtTrayIcon.h"
#include "platform/TrayArea.h"

// A notification area that only the toolkit's own tray icons reach.
class QtTrayArea final : public TrayArea {
public:
    std::unique_ptr<TrayIconBackend> createIcon(const QString &) override { return std::make_unique<QtTrayIcon>(); }
};
