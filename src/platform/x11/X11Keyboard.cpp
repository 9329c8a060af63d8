#include "platform/x11/X11Keyboard.h"

#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
// xcb's XKB header names a member "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <X11/extensions/XI2proto.h>
#include <X11/keysym.h>

namespace {

// A poll that finds no event-loop turn between two reads still queries the
// server once this much time has passed, so a caller that never returns to
// the event loop sees changes within a third of the 300 ms tick.
constexpr qint64 turnLimitMs = 100;

constexpr xcb_keysym_t keysyms[] = {XK_Caps_Lock, XK_Num_Lock, XK_Scroll_Lock};
const char *indicatorNames[] = {"Caps Lock", "Num Lock", "Scroll Lock"};

std::size_t indexOf(LockKey key)
{
    return static_cast<std::size_t>(key);
}

// Sequence numbers wrap; an event is older when it lies less than half the
// range behind.
bool olderThan(std::uint32_t sequence, std::uint32_t reference)
{
    return static_cast<std::int32_t>(sequence - reference) < 0;
}

// What every XKB event starts with.
struct XkbEventHeader {
    std::uint8_t responseType;
    std::uint8_t xkbType;
    std::uint16_t sequence;
    xcb_timestamp_t time;
    std::uint8_t deviceId;
};

struct MallocDeleter {
    void operator()(void *p) const { std::free(p); }
};

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, MallocDeleter>;

using KeymapReply = ReplyPtr<xcb_xkb_get_map_reply_t>;

// The key symbols, the real modifiers each key is mapped to and the keys'
// actions, for every key.
KeymapReply requestKeymap(xcb_connection_t *connection)
{
    return KeymapReply(xcb_xkb_get_map_reply(
        connection,
        xcb_xkb_get_map(connection, XCB_XKB_ID_USE_CORE_KBD,
                        XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                            XCB_XKB_MAP_PART_KEY_ACTIONS,
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
        nullptr));
}

// The parts of the reply, pointing into it.
xcb_xkb_get_map_map_t unpackKeymap(const xcb_xkb_get_map_reply_t &reply)
{
    xcb_xkb_get_map_map_t map{};
    xcb_xkb_get_map_map_unpack(xcb_xkb_get_map_map(&reply), reply.nTypes, reply.nKeySyms,
                               reply.nKeyActions, reply.totalActions, reply.totalKeyBehaviors,
                               reply.virtualMods, reply.totalKeyExplicit, reply.totalModMapKeys,
                               reply.totalVModMapKeys, reply.present, &map);
    return map;
}

// The real modifiers each key is mapped to, by keycode.
std::array<std::uint8_t, 256> modifiersByKey(const xcb_xkb_get_map_reply_t &reply,
                                             const xcb_xkb_get_map_map_t &map)
{
    std::array<std::uint8_t, 256> modifiers{};
    for (int i = 0; i < reply.totalModMapKeys; ++i)
        modifiers[map.modmap_rtrn[i].keycode] = map.modmap_rtrn[i].mods;
    return modifiers;
}

struct KeyActions {
    const xcb_xkb_action_t *first = nullptr;
    int count = 0;
};

// Each key's actions, by keycode: the reply lists them in keycode order from
// the first key that has any.
std::array<KeyActions, 256> actionsByKey(const xcb_xkb_get_map_reply_t &reply,
                                         const xcb_xkb_get_map_map_t &map)
{
    std::array<KeyActions, 256> actions{};
    const xcb_xkb_action_t *next = map.acts_rtrn_acts;
    for (int i = 0; i < reply.nKeyActions; ++i) {
        const int keycode = reply.firstKeyAction + i;
        if (keycode >= 256)
            break;
        actions[keycode] = {next, map.acts_rtrn_count[i]};
        next += map.acts_rtrn_count[i];
    }
    return actions;
}

// Whether any of the key's actions locks a modifier (Caps Lock, Num Lock,
// or Scroll Lock where the keymap binds it to one).
bool locksModifiers(const KeyActions &actions)
{
    return std::any_of(actions.first, actions.first + actions.count, [](const xcb_xkb_action_t &action) {
        return action.type == XCB_XKB_SA_TYPE_LOCK_MODS && action.lockmods.mask != 0;
    });
}

// XInput 2 spoken on the toolkit's connection: for its two requests here,
// its Xlib library would be loaded and kept for the whole run.
xcb_extension_t xinputExtension = {"XInputExtension", 0};

// Sends one XInput request, its size a multiple of 4 bytes; returns its
// sequence number.
template <typename Request>
unsigned int sendXiRequest(xcb_connection_t *connection, int minorOpcode, Request &request,
                           bool hasReply)
{
    static_assert(sizeof(Request) % 4 == 0);
    iovec parts[3] = {{}, {}, {&request, sizeof request}}; // xcb uses the first two
    const xcb_protocol_request_t protocol{1, &xinputExtension,
                                          static_cast<std::uint8_t>(minorOpcode), !hasReply};
    return xcb_send_request(connection, 0, parts + 2, &protocol);
}

// Whether the server speaks XInput 2.1 or later, having been told that this
// client speaks 2.2.
bool speaksXi21(xcb_connection_t *connection)
{
    xXIQueryVersionReq request{};
    request.major_version = 2;
    request.minor_version = 2;
    const unsigned int sequence = sendXiRequest(connection, X_XIQueryVersion, request, true);
    xcb_generic_error_t *error = nullptr;
    const ReplyPtr<xXIQueryVersionReply> reply(
        static_cast<xXIQueryVersionReply *>(xcb_wait_for_reply(connection, sequence, &error)));
    std::free(error);
    return reply && (reply->major_version > 2 ||
                     (reply->major_version == 2 && reply->minor_version >= 1));
}

// Raw key presses and releases of all master devices, on the root window.
void selectRawKeys(xcb_connection_t *connection, std::uint32_t root)
{
    struct {
        xXISelectEventsReq header;
        xXIEventMask mask;
        unsigned char bits[4];
    } request{};
    request.header.win = root;
    request.header.num_masks = 1;
    request.mask.deviceid = XIAllMasterDevices;
    request.mask.mask_len = 1; // in 4-byte units
    static_assert(XIMaskLen(XI_RawKeyRelease) <= sizeof request.bits);
    XISetMask(request.bits, XI_RawKeyPress);
    XISetMask(request.bits, XI_RawKeyRelease);
    sendXiRequest(connection, X_XISelectEvents, request, false);
}

} // namespace

X11Keyboard::X11Keyboard(Events events) : connection_(x11Connection())
{
    const bool watch = events == Events::Watch;
    if (useXkb()) {
        xcb_intern_atom_cookie_t cookies[3];
        for (std::size_t i = 0; i < bindings_.size(); ++i)
            cookies[i] = xcb_intern_atom(connection_, false, std::strlen(indicatorNames[i]),
                                         indicatorNames[i]);
        ++roundTrips_;
        for (std::size_t i = 0; i < bindings_.size(); ++i) {
            const ReplyPtr<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(connection_, cookies[i], nullptr));
            bindings_[i].indicatorName = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
        }
        if (watch)
            selectXkbEvents();
    }
    if (watch)
        selectRawKeyEvents();
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Once per pass of the event loop, before it waits; cheaper than a
    // posted call per poll, which costs a wake-up of the loop.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &turn_, [this] { endOfTurn(); });

    readKeymap();
    query(true, true);
}

X11Keyboard::~X11Keyboard() = default;

std::uint16_t X11Keyboard::keyState(LockKey key)
{
    refresh();
    return word(indexOf(key));
}

std::uint16_t X11Keyboard::word(std::size_t key) const
{
    const KeyBinding &binding = bindings_[key];
    std::uint16_t word = 0;
    if (binding.indicator >= 0 && ((indicators_ >> binding.indicator) & 1u))
        word |= toggledBit;
    if ((down_ & binding.keycodes).any())
        word |= heldBit;
    return word;
}

bool X11Keyboard::setLocked(LockKey key, bool on)
{
    if (xkbEventBase_ < 0)
        return false;
    refresh();
    const KeyBinding &binding = bindings_[indexOf(key)];
    // Lock the modifier where the key has one; a key without (Scroll Lock on
    // the default keymap) only has its indicator. Changing the keymap to give
    // it a modifier would change it for the whole session.
    if (binding.modifiers != 0) {
        const auto mods = static_cast<std::uint8_t>(binding.modifiers);
        xcb_xkb_latch_lock_state(connection_, XCB_XKB_ID_USE_CORE_KBD, mods, on ? mods : 0, false,
                                 0, 0, false, 0);
    } else if (binding.indicator >= 0) {
        xcb_xkb_set_named_indicator(connection_, XCB_XKB_ID_USE_CORE_KBD,
                                    XCB_XKB_LED_CLASS_DFLT_XI_CLASS, XCB_XKB_ID_DFLT_XI_ID,
                                    binding.indicatorName, true, on, false, false, 0, 0, 0, 0, 0,
                                    0, 0);
    } else {
        return false;
    }

    // Reading the result back waits for the server, so every other client
    // has seen the change when this returns.
    if (binding.indicator >= 0) {
        query(true, false);
        return ((indicators_ >> binding.indicator) & 1u) == static_cast<unsigned>(on);
    }
    ++roundTrips_;
    const ReplyPtr<xcb_xkb_get_state_reply_t> state(xcb_xkb_get_state_reply(
        connection_, xcb_xkb_get_state(connection_, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    return state && (state->lockedMods & binding.modifiers) == (on ? binding.modifiers : 0u);
}

// Every change of what keyState reports comes as an indicator, lock-state,
// keymap or raw key event; without both kinds of event, a poll must ask.
bool X11Keyboard::watchChanges(std::function<void()> onChange)
{
    if (!indicatorEvents_ || !keyEvents_)
        return false;
    onChange_ = std::move(onChange);
    return true;
}

std::array<std::uint16_t, 3> X11Keyboard::words() const
{
    return {word(0), word(1), word(2)};
}

// Told once the events in hand are all read, outside the event filter, where
// a tick may talk to the server and redraw: one notice for a burst. A keymap
// event alone is told only if the keys read otherwise on the new keymap:
// the server also sends them when another keyboard of the session is used.
void X11Keyboard::changed(Change change)
{
    if (!onChange_)
        return;
    if (change == Change::State)
        stateChanged_ = true;
    if (changePending_)
        return;
    changePending_ = true;
    wordsBefore_ = words();
    QMetaObject::invokeMethod(
        &turn_,
        [this] {
            changePending_ = false;
            if (!std::exchange(stateChanged_, false)) {
                refresh();
                if (words() == wordsBefore_)
                    return;
            }
            onChange_();
        },
        Qt::QueuedConnection);
}

bool X11Keyboard::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const int type = event->response_type & 0x7f;
    if (type == xkbEventBase_) {
        onXkbEvent(event, event->full_sequence);
    } else if (type == XCB_GE_GENERIC) {
        if (reinterpret_cast<const xcb_ge_generic_event_t *>(event)->extension == xiOpcode_)
            onRawKeyEvent(event, event->full_sequence);
    } else if (type == XCB_MAPPING_NOTIFY) {
        keymapChanged_ = true;
        changed(Change::Keymap);
    }
    return false;
}

void X11Keyboard::onXkbEvent(const void *event, std::uint32_t sequence)
{
    switch (static_cast<const XkbEventHeader *>(event)->xkbType) {
    case XCB_XKB_INDICATOR_STATE_NOTIFY: {
        const auto *notify = static_cast<const xcb_xkb_indicator_state_notify_event_t *>(event);
        if (notify->deviceID != coreKeyboard_)
            break;
        if (!olderThan(sequence, indicatorsAsOf_))
            indicators_ = notify->state;
        changed(Change::State);
        break;
    }
    case XCB_XKB_STATE_NOTIFY: {
        // The toolkit's selection brings every modifier change; only locks count.
        const auto *notify = static_cast<const xcb_xkb_state_notify_event_t *>(event);
        if (notify->deviceID == coreKeyboard_ &&
            (notify->changed & XCB_XKB_STATE_PART_MODIFIER_LOCK))
            changed(Change::State);
        break;
    }
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY:
    case XCB_XKB_INDICATOR_MAP_NOTIFY:
        keymapChanged_ = true;
        changed(Change::Keymap);
        break;
    case XCB_XKB_NAMES_NOTIFY:
        // Also sent for each indicator set by name (Scroll Lock's toggle).
        indicatorNamesChanged_ = true;
        changed(Change::Keymap);
        break;
    default:
        break;
    }
}

void X11Keyboard::onRawKeyEvent(const void *event, std::uint32_t sequence)
{
    const auto *raw = static_cast<const xXIRawEvent *>(event);
    if (raw->evtype != XI_RawKeyPress && raw->evtype != XI_RawKeyRelease)
        return;
    if (raw->detail >= down_.size())
        return;
    const bool press = raw->evtype == XI_RawKeyPress;
    const bool newPress = press && !pressed_[raw->detail];
    // A repeat of a held key changes nothing; other keys are not watched,
    // unless a new keymap may make a lock key of them.
    if (pressed_[raw->detail] != press) {
        if (isLockKey(raw->detail))
            changed(Change::State);
        else if (keymapChanged_)
            changed(Change::Keymap);
    }
    pressed_.set(raw->detail, press);
    if (!olderThan(sequence, keysAsOf_))
        down_.set(raw->detail, press);
    if (newPress)
        toggleFromKey(raw->detail);
}

bool X11Keyboard::isLockKey(std::size_t keycode) const
{
    for (const KeyBinding &binding : bindings_) {
        if (binding.keycodes[keycode])
            return true;
    }
    return false;
}

void X11Keyboard::toggleFromKey(std::size_t keycode)
{
    refresh(); // a keymap changed just before the press decides about it
    for (std::size_t key = 0; key < bindings_.size(); ++key) {
        const KeyBinding &binding = bindings_[key];
        if (!binding.lockless[keycode] || binding.indicator < 0)
            continue;
        // The lock as the server has it now, earlier toggles included.
        query(true, false);
        setLocked(static_cast<LockKey>(key), !((indicators_ >> binding.indicator) & 1u));
    }
}

// Whether the server speaks XKB; its events' code is then known.
bool X11Keyboard::useXkb()
{
    ++roundTrips_;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection_, &xcb_xkb_id);
    if (!extension || !extension->present)
        return false;
    ++roundTrips_;
    const ReplyPtr<xcb_xkb_use_extension_reply_t> reply(xcb_xkb_use_extension_reply(
        connection_,
        xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
    if (!reply || !reply->supported)
        return false;
    xkbEventBase_ = extension->first_event;
    return true;
}

// Only the events and details named here change; the toolkit's own
// selection on the same connection stays as it is.
void X11Keyboard::selectXkbEvents()
{
    const std::uint16_t which = XCB_XKB_EVENT_TYPE_STATE_NOTIFY |
                                XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY |
                                XCB_XKB_EVENT_TYPE_INDICATOR_MAP_NOTIFY |
                                XCB_XKB_EVENT_TYPE_NAMES_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY;
    const std::uint16_t map = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = details.stateDetails = XCB_XKB_STATE_PART_MODIFIER_LOCK;
    details.affectIndicatorState = details.indicatorStateDetails = 0xffffffffu;
    details.affectIndicatorMap = details.indicatorMapDetails = 0xffffffffu;
    details.affectNames = details.namesDetails = XCB_XKB_NAME_DETAIL_INDICATOR_NAMES;
    xcb_xkb_select_events_aux(connection_, XCB_XKB_ID_USE_CORE_KBD, which, 0, 0, map, map,
                              &details);
    indicatorEvents_ = true;
}

void X11Keyboard::selectRawKeyEvents()
{
    ++roundTrips_;
    const xcb_query_extension_reply_t *extension =
        xcb_get_extension_data(connection_, &xinputExtension);
    if (!extension || !extension->present)
        return;
    xiOpcode_ = extension->major_opcode;
    // From 2.1 on, raw events reach the root window even while another
    // client grabs the keyboard.
    ++roundTrips_;
    if (!speaksXi21(connection_))
        return;
    selectRawKeys(connection_, X11Properties::rootWindow());
    keyEvents_ = true;
}

// Resolves the lock keys on the current keymap. Our own copy, because Xlib's
// cached keymap never hears of changes while Qt reads the events.
void X11Keyboard::readKeymap()
{
    keymapChanged_ = false;
    clearBindings();
    if (xkbEventBase_ < 0)
        return;
    ++roundTrips_;
    const KeymapReply reply = requestKeymap(connection_);
    if (!reply)
        return;
    coreKeyboard_ = reply->deviceID;
    const xcb_xkb_get_map_map_t map = unpackKeymap(*reply);
    const std::array<std::uint8_t, 256> modifiers = modifiersByKey(*reply, map);
    const std::array<KeyActions, 256> actions = actionsByKey(*reply, map);
    xcb_xkb_key_sym_map_iterator_t keys = xcb_xkb_get_map_map_syms_rtrn_iterator(reply.get(), &map);
    for (int keycode = reply->firstKeySym; keys.rem > 0 && keycode < 256;
         ++keycode, xcb_xkb_key_sym_map_next(&keys))
        bindKey(std::size_t(keycode), xcb_xkb_key_sym_map_syms(keys.data), keys.data->nSyms,
                modifiers[keycode], locksModifiers(actions[keycode]));
    readIndicators();
}

void X11Keyboard::clearBindings()
{
    for (KeyBinding &binding : bindings_) {
        binding.keycodes.reset();
        binding.lockless.reset();
        binding.modifiers = 0;
        binding.indicator = -1;
    }
}

// Binds the key to each lock keysym among its symbols, with the modifiers it
// is mapped to.
void X11Keyboard::bindKey(std::size_t keycode, const std::uint32_t *syms, int count,
                          unsigned modifiers, bool locks)
{
    for (std::size_t key = 0; key < bindings_.size(); ++key) {
        KeyBinding &binding = bindings_[key];
        if (std::find(syms, syms + count, keysyms[key]) != syms + count) {
            binding.keycodes.set(keycode);
            binding.modifiers |= modifiers;
        }
        // Only the key's own symbol: one reached with a modifier is another key.
        if (count > 0 && syms[0] == keysyms[key] && !locks)
            binding.lockless.set(keycode);
    }
}

// Where the named indicators are; the three questions go out before the
// first answer is awaited.
void X11Keyboard::readIndicators()
{
    indicatorNamesChanged_ = false;
    xcb_xkb_get_named_indicator_cookie_t cookies[3];
    for (std::size_t key = 0; key < bindings_.size(); ++key)
        cookies[key] = xcb_xkb_get_named_indicator(
            connection_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
            XCB_XKB_ID_DFLT_XI_ID, bindings_[key].indicatorName);
    ++roundTrips_;
    for (std::size_t key = 0; key < bindings_.size(); ++key) {
        const ReplyPtr<xcb_xkb_get_named_indicator_reply_t> indicator(
            xcb_xkb_get_named_indicator_reply(connection_, cookies[key], nullptr));
        bindings_[key].indicator = -1;
        if (indicator && indicator->found && indicator->supported)
            bindings_[key].indicator = indicator->ndx;
    }
}

void X11Keyboard::refresh()
{
    // New names move the indicators, not their states.
    if (indicatorNamesChanged_ && !keymapChanged_)
        readIndicators();
    if (keymapChanged_) {
        readKeymap();
        query(true, true);
    } else if (fresh_ && freshSince_.elapsed() < turnLimitMs) {
        return;
    } else {
        // Events sent before this poll have been handled only if the event
        // loop ran since the last one.
        query(!(loopRan_ && indicatorEvents_), !(loopRan_ && keyEvents_));
    }
    fresh_ = true;
    loopRan_ = false;
    freshSince_.start();
}

// Both questions go out before either answer is awaited: one round trip.
void X11Keyboard::query(bool indicators, bool keys)
{
    std::optional<xcb_query_keymap_cookie_t> keymap;
    if (keys)
        keymap = xcb_query_keymap(connection_);
    std::optional<xcb_xkb_get_indicator_state_cookie_t> state;
    if (indicators && xkbEventBase_ >= 0)
        state = xcb_xkb_get_indicator_state(connection_, XCB_XKB_ID_USE_CORE_KBD);
    if (!keymap && !state)
        return;
    ++roundTrips_;
    if (state) {
        const ReplyPtr<xcb_xkb_get_indicator_state_reply_t> reply(
            xcb_xkb_get_indicator_state_reply(connection_, *state, nullptr));
        if (reply) {
            indicators_ = reply->state;
            indicatorsAsOf_ = state->sequence;
        }
    }
    if (!keymap)
        return;
    const ReplyPtr<xcb_query_keymap_reply_t> reply(
        xcb_query_keymap_reply(connection_, *keymap, nullptr));
    if (!reply)
        return;
    down_.reset();
    for (std::size_t keycode = 0; keycode < down_.size(); ++keycode)
        down_.set(keycode, (reply->keys[keycode / 8] >> (keycode % 8)) & 1);
    keysAsOf_ = keymap->sequence;
}

void X11Keyboard::endOfTurn()
{
    fresh_ = false;
    loopRan_ = true;
}
