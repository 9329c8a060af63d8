#!/usr/bin/env bash
# Prints the running program's figures on a virtual display with openbox and
# trayer: time from launch to the splash and to the strip, resident memory
# after the splash and after a minute, CPU used over a minute of idling, and
# the same memory figures for a bare Qt window with three tray icons.
#
#   bench/startup/run.sh [BUILD_DIR] [IDLE_SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
idle=${2:-60}
export XWAIT="$build/tools/xwait"
exec bash "$root/tools/with-display.sh" -- bash "$root/bench/startup/measure.sh" "$build" "$idle"
