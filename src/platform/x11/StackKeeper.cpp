#include "platform/x11/StackKeeper.h"

#include "platform/x11/ForeignWindowEvents.h"
#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace
{

constexpr int restackBudget = 20;
constexpr qint64 budgetPeriodMs = 1000;

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// The child of the root window that holds `window`, 0 when it is gone.
std::uint32_t topLevelOf(xcb_connection_t *connection, std::uint32_t root, std::uint32_t window)
{
    while (window) {
        const ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == root)
            return window;
        window = tree->parent;
    }
    return 0;
}

// Whether `window` or a window inside it, down to a frame's depth, is a
// client the window manager handles; a round trip for each level.
bool holdsClient(xcb_connection_t *connection, std::uint32_t window, std::uint32_t wmState)
{
    constexpr int frameDepth = 2;
    std::vector<std::uint32_t> level{window};
    for (int depth = 0; depth <= frameDepth && !level.empty(); ++depth) {
        std::vector<xcb_get_property_cookie_t> states;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (std::uint32_t each : level) {
            states.push_back(
                xcb_get_property(connection, 0, each, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
            trees.push_back(xcb_query_tree(connection, each));
        }
        bool found = false;
        std::vector<std::uint32_t> next;
        for (std::size_t i = 0; i < level.size(); ++i) {
            const ReplyPtr<xcb_get_property_reply_t> state(
                xcb_get_property_reply(connection, states[i], nullptr));
            const ReplyPtr<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection, trees[i], nullptr));
            found = found || (state && state->type != XCB_ATOM_NONE);
            if (tree) {
                const xcb_window_t *first = xcb_query_tree_children(tree.get());
                next.insert(next.end(), first, first + xcb_query_tree_children_length(tree.get()));
            }
        }
        if (found)
            return true;
        level = std::move(next);
    }
    return false;
}

} // namespace

// The highest window that the window manager handles and that is not ours:
// the one to lie just above; 0 when there is none. Looked for from the top
// down, a few windows' attributes to a round trip: it is mostly near the top.
// Whether the window manager handles a window is told by what it leaves on
// every client it handles, WM_STATE, as some window managers' frames
// bypass the window manager just as menus do.
std::uint32_t StackKeeper::highestForeignManaged(xcb_connection_t *connection,
                                                 const std::vector<std::uint32_t> &order,
                                                 std::uint32_t self) const
{
    constexpr std::size_t perRoundTrip = 8;
    const std::vector<std::uint32_t> own = ownTopLevels();
    std::vector<std::uint32_t> candidates;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (*it != self && std::find(own.begin(), own.end(), *it) == own.end())
            candidates.push_back(*it);
    }
    const std::uint32_t wmState = X11Properties::atom("WM_STATE");
    for (std::size_t first = 0; first < candidates.size(); first += perRoundTrip) {
        const std::size_t end = std::min(candidates.size(), first + perRoundTrip);
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        for (std::size_t i = first; i < end; ++i)
            cookies.push_back(xcb_get_window_attributes(connection, candidates[i]));
        std::vector<std::uint32_t> shown;
        for (std::size_t i = first; i < end; ++i) {
            const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection, cookies[i - first], nullptr));
            // Input-only windows show nothing, whatever lies below them.
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
                shown.push_back(candidates[i]);
        }
        for (std::uint32_t window : shown) {
            if (holdsClient(connection, window, wmState))
                return window;
        }
    }
    return 0;
}

StackKeeper::StackKeeper(QWindow &window)
    : QObject(&window), window_(window), events_(ForeignWindowEvents::shared())
{
    events_->select({X11Properties::rootWindow()}, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    subscription_ = events_->subscribe([this](const void *event) { stackChanged(event); });
    budgetPeriod_.start();
}

StackKeeper::~StackKeeper()
{
    events_->unsubscribe(subscription_);
}

void StackKeeper::stackChanged(const void *message)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    const std::uint32_t root = X11Properties::rootWindow();
    // A window mapped, or moved in the stack (a raise comes as a configure
    // with a new sibling); the window itself included, so that a window
    // manager that lowers it is undone too.
    if (type == XCB_MAP_NOTIFY &&
        static_cast<const xcb_map_notify_event_t *>(message)->event == root)
        scheduleRestack();
    else if (type == XCB_CONFIGURE_NOTIFY &&
             static_cast<const xcb_configure_notify_event_t *>(message)->event == root)
        scheduleRestack();
}

void StackKeeper::scheduleRestack()
{
    // One look at the stack for a burst of changes.
    if (scheduled_ || !window_.isVisible())
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        restack();
    });
}

void StackKeeper::restack()
{
    if (!window_.handle() || !window_.isVisible())
        return;
    xcb_connection_t *connection = x11Connection();
    const std::uint32_t root = X11Properties::rootWindow();
    const auto self = static_cast<std::uint32_t>(window_.winId());
    const std::vector<std::uint32_t> order = X11Properties::children(root);
    const auto selfAt = std::find(order.begin(), order.end(), self);
    if (selfAt == order.end())
        return;

    const std::uint32_t highestForeign = highestForeignManaged(connection, order, self);
    if (!highestForeign || (selfAt != order.begin() && *(selfAt - 1) == highestForeign))
        return;
    if (!withinRestackBudget())
        return;
    const std::uint32_t values[] = {highestForeign, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    xcb_flush(connection);
}

std::vector<std::uint32_t> StackKeeper::ownTopLevels() const
{
    xcb_connection_t *connection = x11Connection();
    const std::uint32_t root = X11Properties::rootWindow();
    std::vector<std::uint32_t> own;
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window == &window_ || !window->isVisible() || !window->handle())
            continue;
        if (const std::uint32_t topLevel =
                topLevelOf(connection, root, static_cast<std::uint32_t>(window->winId())))
            own.push_back(topLevel);
    }
    return own;
}

bool StackKeeper::withinRestackBudget()
{
    if (budgetPeriod_.elapsed() >= budgetPeriodMs) {
        budgetPeriod_.restart();
        restacksInPeriod_ = 0;
    }
    return ++restacksInPeriod_ <= restackBudget;
}
