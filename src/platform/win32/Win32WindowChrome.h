#pragma once

#include "platform/WindowChrome.h"

// WS_EX_TOOLWINDOW against the taskbar button; a white colour key
// (WS_EX_LAYERED with LWA_COLORKEY) kept through repaints for the strip.
class Win32WindowChrome : public WindowChrome {
public:
    void hideFromTaskbar(QWindow &window) override;
    void applyColourKey(QWindow &window, const QImage &content, QRgb key) override;
};
