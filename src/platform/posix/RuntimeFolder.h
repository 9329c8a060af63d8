#pragma once

#include <QByteArray>

#include <optional>

// Where this user's session files (the instance lock and socket) may lie.
struct RuntimeFolderChoices {
    QByteArray xdgRuntimeDir; // $XDG_RUNTIME_DIR, used as it is
    QByteArray temporaryBase; // holds the per-user folder "kelvo-led-<uid>"
    QByteArray homeBase;      // in the user's home; holds "kelvo-led-<host>"
    QByteArray hostName;
};

// The first private folder of ours among, in this order: `xdgRuntimeDir`,
// "kelvo-led-<uid>" in `temporaryBase` and "kelvo-led-<host>" in `homeBase`,
// the last two created when missing. A folder is passed over when it is not
// private to this user, since another user could have planted files in it
// or taken its name first; nothing when none of them is private.
std::optional<QByteArray> privateRuntimeFolder(const RuntimeFolderChoices &choices);

// The choices of this process: its environment, /tmp and the cache folder
// in the user's home.
RuntimeFolderChoices runtimeFolderChoices();

// A real folder (no symbolic link) owned by this user that nobody else may
// enter or write.
bool isPrivateFolder(const QByteArray &path);
