#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class ForeignWindowEvents;

// Keeps the windows that carry struts, so that placing a window asks only
// those and not every window open; and tells when a panel's reserved space
// may have changed without the window manager's work area telling it (a
// panel on a desktop without a window manager, or one the window manager
// does not count): a window's struts set, changed or removed, a window with
// struts mapped, unmapped or gone, framed or not, a client with struts
// listed or framed; and the window manager's own work area changed. Struts live on the top-level
// windows and on the clients the window manager lists.
class StrutWatch final
{
public:
    explicit StrutWatch(std::function<void()> onChange);
    ~StrutWatch();

    StrutWatch(const StrutWatch &) = delete;
    StrutWatch &operator=(const StrutWatch &) = delete;

    // The windows that had struts when last seen, the gone ones left out
    // once forgotten.
    std::vector<std::uint32_t> holders() const;
    void forget(std::uint32_t window);

private:
    void windowChanged(const void *event);
    bool hasStruts(std::uint32_t window) const;
    bool take(std::uint32_t window);
    void takeNewClients();

    std::function<void()> onChange_;
    std::shared_ptr<ForeignWindowEvents> events_;
    int subscription_ = 0;
    std::uint32_t strut_;
    std::uint32_t strutPartial_;
    std::uint32_t workArea_;
    std::uint32_t clientList_;
    std::set<std::uint32_t> holders_;
    // The clients the window manager listed when last seen.
    std::set<std::uint32_t> clients_;
};
