#!/usr/bin/env bash
# Prints round trips, requests and time per monitor tick with no key change,
# on a virtual display with openbox and trayer.
#
#   bench/keyboard/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
export XWAIT="$build/tools/xwait"
exec bash "$root/tools/with-display.sh" -- "$build/bench/keyboard/bench_keyboard_ticks"
