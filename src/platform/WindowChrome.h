#pragma once

#include "platform/ScreenPlace.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>

#include <optional>

class QWindow;

// How a top-level window sits on the desktop beyond what the toolkit offers.
class WindowChrome {
public:
    virtual ~WindowChrome() = default;

    // What the toolkit must know of a widget that floats over the desktop
    // before it creates the widget's native window: the attributes to set
    // on it first. A widget with Qt::WA_TranslucentBackground among them
    // fills its own background; the see-through stays the colour key's.
    virtual QList<Qt::WidgetAttribute> floatingWidgetAttributes() const = 0;

    // Before the window is first shown, for a window that floats over the
    // desktop: above ordinary windows on every workspace and viewport,
    // without border or title, at exactly the size it is given, never taking
    // the keyboard focus, without a compositor's shadow, and with no taskbar
    // button, task-switcher or pager entry, ever.
    virtual void floatOverDesktop(QWindow &window) = 0;

    // Every pixel of `content` (the window's picture, best in its device
    // pixels: size and devicePixelRatio as the window's) that is exactly `key`
    // becomes see-through and passes the mouse to the windows below; every
    // other pixel is opaque. All of the key colour leaves nothing of the
    // window on screen. Call again whenever what the window shows changes.
    virtual void applyColourKey(QWindow &window, const QImage &content, QRgb key) = 0;

    // Puts a window that floats over the desktop, of the size `current`
    // gives, at `place` inside `freeArea` (the part of the primary screen
    // that panels leave free); with no place it stays where `current` has
    // it. Returns the geometry the toolkit's window takes. By default: the
    // place turned into coordinates.
    virtual QRect placeFloatingWindow(QWindow &window, const std::optional<ScreenPlace> &place,
                                      QRect current, QRect freeArea);
};
