#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class ForeignWindowEvents;

// Tells when a panel's reserved space may have changed without the window
// manager's work area telling it (a panel on a desktop without a window
// manager, or one the window manager does not count): a window's struts
// set, changed or removed, a window with struts mapped, unmapped or gone;
// and the window manager's own work area changed.
class StrutWatch final
{
public:
    explicit StrutWatch(std::function<void()> onChange);
    ~StrutWatch();

    StrutWatch(const StrutWatch &) = delete;
    StrutWatch &operator=(const StrutWatch &) = delete;

private:
    void windowChanged(const void *event);
    std::set<std::uint32_t> withStruts(const std::vector<std::uint32_t> &windows) const;
    bool hasStruts(std::uint32_t window) const { return !withStruts({window}).empty(); }

    std::function<void()> onChange_;
    std::shared_ptr<ForeignWindowEvents> events_;
    int subscription_ = 0;
    std::uint32_t strut_;
    std::uint32_t strutPartial_;
    std::uint32_t workArea_;
    // The windows that had struts when last seen.
    std::set<std::uint32_t> holders_;
};
