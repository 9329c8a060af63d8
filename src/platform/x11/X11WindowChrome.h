#pragma once

#include "platform/WindowChrome.h"
#include "platform/x11/ModalFocusRelay.h"

// Window chrome on X11: a window that floats over the desktop bypasses the
// window manager, which only a window kept above the managed ones can do
// alike under every window manager; the colour key is an X Shape mask.
class X11WindowChrome final : public WindowChrome {
public:
    enum class SeeThrough {
        // What an X server or compositor does with the shape is all there is.
        ShapeOnly,
        // The pixels cut away are also drawn fully transparent, for a
        // compositor that may draw a window whole (XWayland without a layer
        // shell); only in a window with an alpha channel.
        ShapeAndTransparentPixels,
    };

    explicit X11WindowChrome(SeeThrough seeThrough = SeeThrough::ShapeOnly);

    QList<Qt::WidgetAttribute> floatingWidgetAttributes() const override;
    void floatOverDesktop(QWindow &window) override;
    void applyColourKey(QWindow &window, const QImage &content, QRgb key) override;

private:
    SeeThrough m_seeThrough;
    ModalFocusRelay m_modalFocus;
};
