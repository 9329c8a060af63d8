#pragma once

#include <QString>

#include <optional>

// Why the desktop cannot be reached, before the toolkit tries and aborts;
// nothing when it can (or when the toolkit is told to use another platform).
std::optional<QString> desktopUnreachable();
