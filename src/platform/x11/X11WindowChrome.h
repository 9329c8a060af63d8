#pragma once

#include "platform/WindowChrome.h"

// Window chrome on X11: the EWMH skip-taskbar and skip-pager states, and the
// colour key as an X Shape mask.
class X11WindowChrome final : public WindowChrome {
public:
    void hideFromTaskbar(QWindow &window) override;
    void applyColourKey(QWindow &window, const QImage &content, QRgb key) override;
};
