#include "platform/wayland/LayerShellWindowChrome.h"

#include "platform/SeeThroughPicture.h"
#include "platform/wayland/LayerStrip.h"

#include <QWindow>

LayerShellWindowChrome::LayerShellWindowChrome(std::unique_ptr<WindowChrome> xwayland,
                                               std::unique_ptr<LayerStrip> strip)
    : m_xwayland(std::move(xwayland)), m_strip(std::move(strip))
{
}

LayerShellWindowChrome::~LayerShellWindowChrome() = default;

QList<Qt::WidgetAttribute> LayerShellWindowChrome::floatingWidgetAttributes() const
{
    return m_xwayland->floatingWidgetAttributes();
}

void LayerShellWindowChrome::floatOverDesktop(QWindow &window)
{
    m_xwayland->floatOverDesktop(window);
}

void LayerShellWindowChrome::applyColourKey(QWindow &window, const QImage &content, QRgb key)
{
    hideToolkitWindow(window);
    m_strip->show(seeThroughPicture(content, key));
}

QRect LayerShellWindowChrome::placeFloatingWindow(QWindow &window,
                                                  const std::optional<ScreenPlace> &place,
                                                  QRect current, QRect)
{
    // Gone before it takes the strip's size, which it would show unshaped.
    hideToolkitWindow(window);
    // The compositor places the surface inside what panels leave free; the
    // toolkit window only keeps the size.
    if (place)
        m_strip->setPlace(*place);
    return current;
}

// The layer surface takes the window's place for good; the toolkit window
// goes on drawing the picture, off screen.
void LayerShellWindowChrome::hideToolkitWindow(QWindow &window)
{
    if (window.isVisible())
        window.hide();
}
