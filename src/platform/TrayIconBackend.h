#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

// One icon in the desktop's notification area, in whichever kind of tray the
// platform put it. Hidden until shown; a picture or tooltip set while shown
// shows at once.
class TrayIconBackend : public QObject {
    Q_OBJECT
public:
    // What the user did to the icon. The tray may tell a right click with the
    // button still down (an icon of ours that hears the press) or already up
    // (a host that asks from its own window).
    enum class Click { Left, Right, Middle, Double };
    Q_ENUM(Click)

    using QObject::QObject;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setIcon(const QIcon &icon) = 0;
    virtual void setToolTip(const QString &text) = 0;
    // The key's state in words, for hosts and screen readers; never drawn
    // into the visible tooltip. Trays that have no place for it ignore it.
    virtual void setStateText(const QString &) {}

signals:
    void activated(TrayIconBackend::Click click);
};
