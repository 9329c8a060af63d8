#!/usr/bin/env bash
# Prints the time from a right click on a tray icon to the end of the tray
# menu's first paint, on a virtual display with openbox and trayer.
#
#   bench/menu/run.sh [BUILD_DIR]
#   QT_SCALE_FACTOR=2 bench/menu/run.sh      (on a screen scaled by 2)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
export XWAIT="$build/tools/xwait"
exec bash "$root/tools/with-display.sh" -- "$build/bench/menu/bench_menu_open"
