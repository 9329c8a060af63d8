#pragma once

#include "platform/posix/UniqueFd.h"

#include <QByteArray>

// AF_UNIX stream sockets bound to a path, non-blocking and close-on-exec.
namespace LocalSocket {

// Replaces whatever lies at `path` (a socket left by a killed process) with a
// listening socket that only the owner may open. The caller must make sure no
// live listener owns the path. Invalid on failure.
UniqueFd listen(const QByteArray &path, int backlog);

// Connects without waiting to the listener at `path`, if one of this user's
// processes runs it. Invalid otherwise.
UniqueFd connect(const QByteArray &path);

// Accepts one pending connection without waiting. Invalid when none is
// pending or the accept failed.
UniqueFd accept(int listening);

// The process at the other end of a connected socket runs as this user.
bool peerIsSameUser(int fd);

} // namespace LocalSocket
