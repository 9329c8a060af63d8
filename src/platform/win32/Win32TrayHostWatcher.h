#pragma once

#include "platform/TrayHostWatcher.h"

#include <QAbstractNativeEventFilter>

// The shell broadcasts the registered message "TaskbarCreated" to every
// top-level window when it (re)creates the notification area.
class Win32TrayHostWatcher : public TrayHostWatcher, public QAbstractNativeEventFilter {
public:
    explicit Win32TrayHostWatcher(QObject *parent = nullptr);
    ~Win32TrayHostWatcher() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    unsigned m_taskbarCreated = 0;
};
