#pragma once

#include "platform/Keyboard.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>

#include <array>
#include <bitset>
#include <cstdint>

struct xcb_connection_t;

// Lock keys through XKB. Toggle states come from the named indicators, held
// keys from the server's key vector. Both are kept up to date from XKB
// indicator and lock-state events and XInput2 raw key events, which also make
// the change notice (watchChanges), so a poll with no change costs
// no round trip while the event loop runs between polls. When it has not run
// since the last poll (events may be waiting unread) or the events are not
// available, one pipelined query refreshes both: reads within one pass of the
// event loop share it, and a caller that never returns to the event loop
// still sees a change within 100 ms. Sequence numbers keep an event that
// predates a query from overwriting the query's newer answer.
// A lock key that the keymap gives no lock of its own (Scroll Lock on X's
// default keymap) toggles its lock at each press, as on Windows.
class X11Keyboard final : public Keyboard, private QAbstractNativeEventFilter {
public:
    // Ignore: as on a server without XKB's events or XInput 2, nothing is
    // watched, polls ask the server and there is no change notice.
    enum class Events { Watch, Ignore };

    explicit X11Keyboard(Events events = Events::Watch);
    ~X11Keyboard() override;
    X11Keyboard(const X11Keyboard &) = delete;
    X11Keyboard &operator=(const X11Keyboard &) = delete;

    std::uint16_t keyState(LockKey key) override;
    bool setLocked(LockKey key, bool on) override;
    bool watchChanges(std::function<void()> onChange) override;

    // Requests this object sent that waited for a reply; for benchmarks.
    std::uint64_t roundTrips() const { return roundTrips_; }

private:
    struct KeyBinding {
        std::bitset<256> keycodes; // every key that produces the keysym
        std::bitset<256> lockless; // keys of the keysym that lock nothing themselves
        unsigned modifiers = 0;    // real modifiers those keys lock
        std::uint32_t indicatorName = 0; // atom
        int indicator = -1;        // bit in the indicator state, -1: none
    };

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;
    void onXkbEvent(const void *event, std::uint32_t sequence);
    void onRawKeyEvent(const void *event, std::uint32_t sequence);
    void toggleFromKey(std::size_t keycode);
    enum class Change { State, Keymap };

    std::uint16_t word(std::size_t key) const;
    std::array<std::uint16_t, 3> words() const;
    bool isLockKey(std::size_t keycode) const;
    void changed(Change change);

    bool useXkb();
    void selectXkbEvents();
    void selectRawKeyEvents();
    void readKeymap();
    void clearBindings();
    void bindKey(std::size_t keycode, const std::uint32_t *syms, int count, unsigned modifiers,
                 bool locks);
    void readIndicators();
    void refresh();
    void query(bool indicators, bool keys);
    void endOfTurn();

    xcb_connection_t *connection_;
    int xkbEventBase_ = -1;
    int xiOpcode_ = -1;
    int coreKeyboard_ = -1;
    bool indicatorEvents_ = false;
    bool keyEvents_ = false;
    bool keymapChanged_ = true;
    bool indicatorNamesChanged_ = false;

    std::array<KeyBinding, 3> bindings_;
    std::uint32_t indicators_ = 0;
    std::bitset<256> down_;
    std::bitset<256> pressed_; // from key events alone: a repeat is no new press
    // Full sequence numbers of the last queries: events the server sent
    // before them are already part of their answers.
    std::uint32_t indicatorsAsOf_ = 0;
    std::uint32_t keysAsOf_ = 0;

    bool fresh_ = false;   // reads share the last refresh
    bool loopRan_ = false; // the event loop ran since the last refresh
    QElapsedTimer freshSince_;
    QObject turn_; // holds the connections to the event loop
    std::uint64_t roundTrips_ = 0;

    std::function<void()> onChange_;
    bool changePending_ = false; // one notice for a burst of events
    bool stateChanged_ = false;  // in this burst, not only the keymap
    std::array<std::uint16_t, 3> wordsBefore_{};
};
