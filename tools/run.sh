#!/usr/bin/env bash
# Builds the program and runs it. With no display, it runs on a virtual one
# with a window manager and a tray host for a few seconds, writes the
# screenshots of tools/screenshots.sh under build/, and ends
# the program the way the session does (SIGTERM).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
build="$root/build"
cmake -S "$root" -B "$build"
cmake --build "$build" -j"$(nproc)" --target kelvo-led xwait

if [ -n "${DISPLAY:-}" ]; then
    exec "$build/kelvo-led" "$@"
fi

export XWAIT="$build/tools/xwait"
exec bash "$root/tools/with-display.sh" -- bash "$root/tools/screenshots.sh" "$build" "$build"
