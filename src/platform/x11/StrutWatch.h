#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <set>

// Tells when a panel's reserved space may have changed without the window
// manager's work area telling it (a panel on a desktop without a window
// manager, or one the window manager does not count): a window's struts
// set, changed or removed, a window with struts mapped, unmapped or gone;
// and the window manager's own work area changed.
class StrutWatch final : private QAbstractNativeEventFilter
{
public:
    explicit StrutWatch(std::function<void()> onChange);
    ~StrutWatch() override;

    StrutWatch(const StrutWatch &) = delete;
    StrutWatch &operator=(const StrutWatch &) = delete;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;
    bool hasStruts(std::uint32_t window) const;

    std::function<void()> onChange_;
    std::uint32_t strut_;
    std::uint32_t strutPartial_;
    std::uint32_t workArea_;
    // The windows that had struts when last seen.
    std::set<std::uint32_t> holders_;
};
