#include "platform/x11/X11Keyboard.h"

#include "platform/x11/X11Native.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <cstdlib>
#include <memory>
#include <optional>

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XI2proto.h>
#include <X11/extensions/XKBproto.h>
#include <X11/keysym.h>

namespace {

// A poll that finds no event-loop turn between two reads still queries the
// server once this much time has passed, so a caller that never returns to
// the event loop sees changes within a third of the 300 ms tick.
constexpr qint64 turnLimitMs = 100;

constexpr KeySym keysyms[] = {XK_Caps_Lock, XK_Num_Lock, XK_Scroll_Lock};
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

// Whether any of the key's actions locks a modifier (Caps Lock, Num Lock,
// or Scroll Lock where the keymap binds it to one).
bool locksModifiers(XkbDescPtr desc, int keycode)
{
    if (!XkbKeyHasActions(desc, keycode))
        return false;
    const XkbAction *actions = XkbKeyActionsPtr(desc, keycode);
    for (int i = 0; i < XkbKeyNumActions(desc, keycode); ++i) {
        if (actions[i].type == XkbSA_LockMods && actions[i].mods.mask != 0)
            return true;
    }
    return false;
}

struct KeyboardDescDeleter {
    void operator()(XkbDescPtr desc) const { XkbFreeKeyboard(desc, 0, True); }
};

struct MallocDeleter {
    void operator()(void *p) const { std::free(p); }
};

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
    const std::unique_ptr<xXIQueryVersionReply, MallocDeleter> reply(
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

X11Keyboard::X11Keyboard() : display_(x11Display()), connection_(x11Connection())
{
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    roundTrips_ += 2; // QueryExtension, UseExtension
    if (XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor)) {
        Atom atoms[3];
        XInternAtoms(display_, const_cast<char **>(indicatorNames), 3, False, atoms);
        ++roundTrips_;
        for (std::size_t i = 0; i < bindings_.size(); ++i)
            bindings_[i].indicatorName = atoms[i];
        selectXkbEvents();
    } else {
        xkbEventBase_ = -1;
    }
    selectRawKeyEvents();
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Once per pass of the event loop, before it waits and after; cheaper
    // than a posted call per poll, which costs a wake-up of the loop.
    const auto *dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &turn_,
                     [this] { endOfTurn(); });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &turn_,
                     [this] { endOfTurn(); });

    readKeymap();
    query(true, true);
}

X11Keyboard::~X11Keyboard() = default;

std::uint16_t X11Keyboard::keyState(LockKey key)
{
    refresh();
    const KeyBinding &binding = bindings_[indexOf(key)];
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
    bool sent = false;
    if (binding.modifiers != 0)
        sent = XkbLockModifiers(display_, XkbUseCoreKbd, binding.modifiers,
                                on ? binding.modifiers : 0);
    else if (binding.indicator >= 0)
        sent = XkbSetNamedIndicator(display_, binding.indicatorName, True, on, False, nullptr);
    if (!sent)
        return false;

    // Reading the result back waits for the server, so every other client
    // has seen the change when this returns.
    if (binding.indicator >= 0) {
        query(true, false);
        return ((indicators_ >> binding.indicator) & 1u) == static_cast<unsigned>(on);
    }
    XkbStateRec state{};
    ++roundTrips_;
    if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success)
        return false;
    return (state.locked_mods & binding.modifiers) == (on ? binding.modifiers : 0u);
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
    }
    return false;
}

void X11Keyboard::onXkbEvent(const void *event, std::uint32_t sequence)
{
    switch (static_cast<const xkbAnyEvent *>(event)->xkbType) {
    case XkbIndicatorStateNotify: {
        const auto *notify = static_cast<const xkbIndicatorNotify *>(event);
        if (notify->deviceID == coreKeyboard_ && !olderThan(sequence, indicatorsAsOf_))
            indicators_ = notify->state;
        break;
    }
    case XkbNewKeyboardNotify:
    case XkbMapNotify:
    case XkbIndicatorMapNotify:
    case XkbNamesNotify:
        keymapChanged_ = true;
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
    pressed_.set(raw->detail, press);
    if (!olderThan(sequence, keysAsOf_))
        down_.set(raw->detail, press);
    if (newPress)
        toggleFromKey(raw->detail);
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

void X11Keyboard::selectXkbEvents()
{
    const unsigned long all = XkbAllIndicatorsMask;
    const unsigned long map = XkbKeySymsMask | XkbModifierMapMask;
    indicatorEvents_ =
        XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbIndicatorStateNotify, all, all) &&
        XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbIndicatorMapNotify, all, all) &&
        XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbNamesNotify, XkbIndicatorNamesMask,
                              XkbIndicatorNamesMask) &&
        XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbMapNotify, map, map) &&
        XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbNewKeyboardNotify, XkbNKN_KeycodesMask,
                              XkbNKN_KeycodesMask);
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
    selectRawKeys(connection_, static_cast<std::uint32_t>(DefaultRootWindow(display_)));
    keyEvents_ = true;
}

// Resolves the lock keys on the current keymap. Our own copy, because Xlib's
// cached keymap never hears of changes while Qt reads the events.
void X11Keyboard::readKeymap()
{
    keymapChanged_ = false;
    for (KeyBinding &binding : bindings_) {
        binding.keycodes.reset();
        binding.lockless.reset();
        binding.modifiers = 0;
        binding.indicator = -1;
    }
    if (xkbEventBase_ < 0)
        return;
    ++roundTrips_;
    const std::unique_ptr<XkbDescRec, KeyboardDescDeleter> desc(
        XkbGetMap(display_, XkbKeySymsMask | XkbModifierMapMask | XkbKeyActionsMask, XkbUseCoreKbd));
    if (!desc)
        return;
    coreKeyboard_ = desc->device_spec;
    for (int keycode = desc->min_key_code; keycode <= desc->max_key_code; ++keycode) {
        const KeySym *syms = XkbKeySymsPtr(desc.get(), keycode);
        for (int i = 0; i < XkbKeyNumSyms(desc.get(), keycode); ++i) {
            for (std::size_t key = 0; key < bindings_.size(); ++key) {
                if (syms[i] != keysyms[key])
                    continue;
                bindings_[key].keycodes.set(keycode);
                bindings_[key].modifiers |= desc->map->modmap[keycode];
            }
        }
        // Only the key's own symbol: one reached with a modifier is another key.
        for (std::size_t key = 0; key < bindings_.size(); ++key) {
            if (XkbKeyNumSyms(desc.get(), keycode) > 0 &&
                XkbKeySymEntry(desc.get(), keycode, 0, 0) == keysyms[key] &&
                !locksModifiers(desc.get(), keycode))
                bindings_[key].lockless.set(keycode);
        }
    }
    for (KeyBinding &binding : bindings_) {
        int index = -1;
        ++roundTrips_;
        if (XkbGetNamedIndicator(display_, binding.indicatorName, &index, nullptr, nullptr,
                                 nullptr))
            binding.indicator = index;
    }
}

void X11Keyboard::refresh()
{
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
    if (indicators && xkbEventBase_ >= 0) {
        unsigned state = 0;
        if (XkbGetIndicatorState(display_, XkbUseCoreKbd, &state) == Success) {
            indicators_ = state;
            indicatorsAsOf_ = static_cast<std::uint32_t>(LastKnownRequestProcessed(display_));
        }
        ++roundTrips_;
    } else if (keymap) {
        ++roundTrips_;
    }
    if (!keymap)
        return;
    const std::unique_ptr<xcb_query_keymap_reply_t, MallocDeleter> reply(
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
