#pragma once

#include "platform/WindowChrome.h"

// A topmost, never activated tool window (no taskbar button); a colour key
// (WS_EX_LAYERED with LWA_COLORKEY) kept through repaints for the strip.
class Win32WindowChrome : public WindowChrome {
public:
    QList<Qt::WidgetAttribute> floatingWidgetAttributes() const override;
    void floatOverDesktop(QWindow &window) override;
    void applyColourKey(QWindow &window, const QImage &content, QRgb key) override;
};
