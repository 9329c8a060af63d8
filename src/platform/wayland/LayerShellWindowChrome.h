#pragma once

#include "platform/WindowChrome.h"

#include <memory>

class LayerStrip;

// Window chrome where the compositor offers a layer shell: the window that
// takes the colour key (the strip) is shown as a layer surface of its own,
// which the compositor places, and its toolkit window on XWayland is hidden
// (a compositor may ignore an X shape and draw the whole rectangle). Other
// floating windows (the splash) stay on XWayland, as `xwayland` has them.
class LayerShellWindowChrome final : public WindowChrome {
public:
    LayerShellWindowChrome(std::unique_ptr<WindowChrome> xwayland, std::unique_ptr<LayerStrip> strip);
    ~LayerShellWindowChrome() override;

    QList<Qt::WidgetAttribute> floatingWidgetAttributes() const override;
    void floatOverDesktop(QWindow &window) override;
    void applyColourKey(QWindow &window, const QImage &content, QRgb key) override;
    QRect placeFloatingWindow(QWindow &window, const std::optional<ScreenPlace> &place,
                              QRect current, QRect freeArea) override;

private:
    static void hideToolkitWindow(QWindow &window);

    std::unique_ptr<WindowChrome> m_xwayland;
    std::unique_ptr<LayerStrip> m_strip;
};
