#pragma once

#include "platform/TrayHostWatcher.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>

// A new tray host announces itself with a MANAGER client message on the root
// window for the selection _NET_SYSTEM_TRAY_S<screen>. Qt sees only the first
// announcement of each real new owner; repeats are kept from it.
class X11TrayHostWatcher final : public TrayHostWatcher, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11TrayHostWatcher(QObject *parent = nullptr);

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;
    std::uint32_t currentOwner() const;

    std::uint32_t manager_ = 0;
    std::uint32_t traySelection_ = 0;
    std::uint32_t ownerToldQt_ = 0; // the last announcement Qt saw named it
};
