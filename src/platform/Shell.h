#pragma once

class QString;
class QWindow;

// The desktop's "open" for addresses: what the user's default web browser
// (or other handler) does with them.
class Shell {
public:
    // How the opened window first shows, where the desktop lets the caller say.
    enum class ShowCommand { Show, ShowNormal };

    virtual ~Shell() = default;

    // Hands `address` over and returns at once. Nothing is reported: with no
    // handler or no network the program itself says nothing. `owner` may be
    // null.
    virtual void open(QWindow *owner, const QString &address, ShowCommand show) = 0;
};
