#pragma once

#include "platform/TrayIconBackend.h"

class QSystemTrayIcon;

// The toolkit's own tray icon: the shell's notification area on Windows, an
// XEmbed icon on X11 (which waits for a tray manager if there is none yet).
class QtTrayIcon final : public TrayIconBackend {
    Q_OBJECT
public:
    explicit QtTrayIcon(QObject *parent = nullptr);
    ~QtTrayIcon() override;

    void show() override;
    void hide() override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &text) override;

private:
    QSystemTrayIcon *m_tray;
};
