#pragma once

#include "forms/KeyBinding.h"

#include <QObject>

class FormStorage;
class ImageList;
class Keyboard;
class QTimer;
class SingleErrorBox;

// The lock-key monitor: each tick reads the three keys and, for each key
// whose state differs from what is shown, recolours its LED label and gives
// its tray icon the matching picture. Timer2 ticks it every 300 ms, or, where
// the keyboard reports every change, each change does.
class LockKeyMonitor : public QObject {
    Q_OBJECT
public:
    // Bound to the keys, labels and icons of `keys`, read at every tick.
    LockKeyMonitor(const KeyBindings &keys, Keyboard &keyboard, const FormStorage &store,
                   const ImageList &pictures, QObject *parent);

    // Clears the busy flag and starts ticking; the first tick shows every key.
    void start();
    // One tick.
    void Timer2Timer();
    // The states shown, said again in the language now in force.
    void sayKeyStates();

private:
    void keyboardChanged();
    void showKeyState(const KeyBinding &binding);
    void sayKeyState(const KeyBinding &binding);

    const KeyBindings &m_keys;
    Keyboard &m_keyboard;
    const FormStorage &m_store;
    const ImageList &m_pictures;
    QTimer *Timer2 = nullptr;
    // Its error reports: it keeps ticking inside its one box.
    SingleErrorBox *m_errors = nullptr;
    bool m_busy = false;
    bool m_changedWhileBusy = false;
};
