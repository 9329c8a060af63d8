#pragma once

#include "platform/TrayIconBackend.h"

#include <QPointer>
#include <QString>

#include <functional>

class QSystemTrayIcon;
class QWindow;

// The toolkit's own tray icon: the shell's notification area on Windows, an
// XEmbed icon on X11 (which waits for a tray manager if there is none yet).
class QtTrayIcon final : public TrayIconBackend {
    Q_OBJECT
public:
    // Told of each native window the icon makes while it is being shown, as
    // soon as the window exists: before an XEmbed icon asks the tray to dock it.
    using WindowMade = std::function<void(QWindow *window)>;

    explicit QtTrayIcon(WindowMade windowMade = {}, QObject *parent = nullptr);
    ~QtTrayIcon() override;

    void show() override;
    void hide() override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &text) override;
    // On X11 the accessible name and title of the icon's window: "key name, state".
    void setStateText(const QString &text) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void nameWindow();

    QSystemTrayIcon *m_tray;
    WindowMade m_windowMade;
    QPointer<QWindow> m_window; // the X11 icon's window, once made
    QString m_toolTip;
    QString m_stateText;
};
