#pragma once

#include <QByteArray>

#include <optional>

// The folder for this user's session files (the instance lock and socket).
// `xdgRuntimeDir` when it is a private folder of ours; else the per-user
// folder "kelvo-led-<uid>" in `fallbackBase`, created when missing. Nothing
// when neither is private to this user, since another user could have planted
// files in it.
std::optional<QByteArray> privateRuntimeFolder(const QByteArray &xdgRuntimeDir,
                                               const QByteArray &fallbackBase);

// A real folder (no symbolic link) owned by this user that nobody else may
// enter or write.
bool isPrivateFolder(const QByteArray &path);
