/*
 * Reads and writes window properties, and asks about windows, atoms and selections, on the X
 * connection Qt opened. Questions about one window wait for their own answer. Those about a list
 * send every request first and then collect the replies in the same order, so the list costs about
 * one round trip instead of one per window. Nothing is cached, and a failed request comes back as
 * an empty, false or none value, not as an exception.
 */
#include "platform/x11/X11Properties.h"

#include "platform/x11/X11Native.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace X11Properties
{

namespace
{

// xcb allocates replies with malloc and leaves them to the caller, so they need free, not delete.
struct FreeDeleter {
    void operator()(void *reply) const { std::free(reply); }
};

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

// Enough for every property read here: a client list of thousands of windows.
constexpr std::uint32_t longestRead = 1u << 16;

} // namespace

// Waits for the server at each call. The 0 passed as only_if_exists makes the server create a
// missing atom, so none means that the request failed, not that the name is unknown.
std::uint32_t atom(const char *name)
{
    xcb_connection_t *connection = x11Connection();
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

std::vector<std::uint32_t> read(std::uint32_t window, std::uint32_t property, std::uint32_t type)
{
    xcb_connection_t *connection = x11Connection();
    // The length limit counts 4-byte units: 65536 of them are 256 KiB, and a longer value is cut
    // there.
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, longestRead),
        nullptr));
    // A missing property answers with format 0, one of another type with its real type and no
    // value; both read as empty. The exact comparison also means that asking for any type finds
    // nothing.
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto *items = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes make 3 items.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return {items, items + count};
}

// The value at an index belongs to the window at that index, and stays empty where nothing could
// be read. A caller that must tell a vanished window from an absent property passes `gone`.
std::vector<std::vector<std::uint32_t>> readEach(const std::vector<std::uint32_t> &windows,
                                                 std::uint32_t property, std::uint32_t type,
                                                 std::vector<bool> *gone)
{
    xcb_connection_t *connection = x11Connection();
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (std::uint32_t window : windows)
        cookies.push_back(xcb_get_property(connection, 0, window, property, type, 0, longestRead));
    std::vector<std::vector<std::uint32_t>> values(windows.size());
    if (gone)
        gone->assign(windows.size(), false);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // A window gone meanwhile is told here, not logged as an error.
        xcb_generic_error_t *error = nullptr;
        const ReplyPtr<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection, cookies[i], &error));
        // Any error marks the window, whatever its code. A missing property is no error and leaves
        // the mark false.
        if (error && gone)
            (*gone)[i] = true;
        std::free(error);
        if (!reply || reply->type != type || reply->format != 32)
            continue;
        const auto *items = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
        values[i].assign(items, items + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

// Checks only that a property is present, not its type or value. The result keeps the order of
// `windows` and leaves out those that could not be asked.
std::vector<std::uint32_t> havingAnyOf(const std::vector<std::uint32_t> &windows,
                                       const std::vector<std::uint32_t> &properties)
{
    xcb_connection_t *connection = x11Connection();
    std::vector<xcb_list_properties_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (std::uint32_t window : windows)
        cookies.push_back(xcb_list_properties(connection, window));
    std::vector<std::uint32_t> having;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        xcb_generic_error_t *error = nullptr;
        const ReplyPtr<xcb_list_properties_reply_t> reply(
            xcb_list_properties_reply(connection, cookies[i], &error));
        std::free(error);
        if (!reply)
            continue;
        const xcb_atom_t *first = xcb_list_properties_atoms(reply.get());
        const xcb_atom_t *last = first + xcb_list_properties_atoms_length(reply.get());
        const bool has = std::any_of(first, last, [&](xcb_atom_t listed) {
            return std::find(properties.begin(), properties.end(), listed) != properties.end();
        });
        if (has)
            having.push_back(windows[i]);
    }
    return having;
}

// Viewable means that the window and all its ancestors are mapped; a mapped window inside an
// unmapped one counts as not shown, and so does one that is gone.
std::vector<bool> viewable(const std::vector<std::uint32_t> &windows)
{
    xcb_connection_t *connection = x11Connection();
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (std::uint32_t window : windows)
        cookies.push_back(xcb_get_window_attributes(connection, window));
    std::vector<bool> shown(windows.size(), false);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        xcb_generic_error_t *error = nullptr;
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, cookies[i], &error));
        std::free(error);
        shown[i] = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    return shown;
}

// Replaces the whole value and waits for nothing: the request may sit in xcb's buffer until the
// connection is flushed. An empty list leaves a property of length zero, it does not delete it.
void write(std::uint32_t window, std::uint32_t property, std::uint32_t type,
           const std::vector<std::uint32_t> &items)
{
    xcb_change_property(x11Connection(), XCB_PROP_MODE_REPLACE, window, property, type, 32,
                        std::uint32_t(items.size()), items.data());
}

std::uint32_t rootWindow()
{
    // Comes from what Xlib stored when the display was opened, so it costs no round trip.
    return static_cast<std::uint32_t>(DefaultRootWindow(x11Display()));
}

// Direct children only, in stacking order from bottom to top. Empty for a childless window and for
// one that is gone.
std::vector<std::uint32_t> children(std::uint32_t window)
{
    xcb_connection_t *connection = x11Connection();
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree)
        return {};
    const xcb_window_t *first = xcb_query_tree_children(tree.get());
    return {first, first + xcb_query_tree_children_length(tree.get())};
}

std::vector<std::vector<std::uint32_t>> childrenOfEach(const std::vector<std::uint32_t> &windows)
{
    xcb_connection_t *connection = x11Connection();
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (std::uint32_t window : windows)
        cookies.push_back(xcb_query_tree(connection, window));
    std::vector<std::vector<std::uint32_t>> each(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        xcb_generic_error_t *error = nullptr;
        const ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, cookies[i], &error));
        std::free(error);
        if (!tree)
            continue;
        const xcb_window_t *first = xcb_query_tree_children(tree.get());
        // Copied out because the list lies inside the reply, which is freed at the end of this
        // pass.
        each[i].assign(first, first + xcb_query_tree_children_length(tree.get()));
    }
    return each;
}

std::uint32_t selectionOwner(std::uint32_t selection)
{
    xcb_connection_t *connection = x11Connection();
    const ReplyPtr<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    // None stands both for a selection without an owner and for a failed request.
    return reply ? reply->owner : std::uint32_t(XCB_WINDOW_NONE);
}

} // namespace X11Properties
