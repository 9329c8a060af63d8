#pragma once

#include "platform/WindowChrome.h"
#include "platform/x11/ModalFocusRelay.h"

// Window chrome on X11: a window that floats over the desktop bypasses the
// window manager, which only a window kept above the managed ones can do
// alike under every window manager; the colour key is an X Shape mask.
class X11WindowChrome final : public WindowChrome {
public:
    QList<Qt::WidgetAttribute> floatingWidgetAttributes() const override;
    void floatOverDesktop(QWindow &window) override;
    void applyColourKey(QWindow &window, const QImage &content, QRgb key) override;

private:
    ModalFocusRelay m_modalFocus;
};
