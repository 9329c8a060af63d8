#pragma once

#include <QString>

// Where a panel's StatusNotifierWatcher answers on the session bus.
namespace SniWatcherAddress {

inline const QString service = QStringLiteral("org.kde.StatusNotifierWatcher");
inline const QString path = QStringLiteral("/StatusNotifierWatcher");

} // namespace SniWatcherAddress
