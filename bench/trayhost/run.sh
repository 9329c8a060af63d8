#!/usr/bin/env bash
# Prints what a flood of tray-host announcements costs the running program on
# a virtual display with openbox and trayer: CPU, time until it is idle again,
# resident memory before and after, the tray icons left, and how long SIGTERM
# takes to end it, after the flood and in the middle of one.
#
#   bench/trayhost/run.sh [BUILD_DIR] [ANNOUNCEMENTS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
count=${2:-10000}
export XWAIT="$build/tools/xwait"
exec bash "$root/tools/with-display.sh" -- bash "$root/bench/trayhost/measure.sh" "$build" "$count"
