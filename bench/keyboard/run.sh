#!/usr/bin/env bash
# Prints round trips, requests and time per monitor tick with no key change;
# then, for the program and a baseline build of it, lock key press to strip
# and tray icon repainted (median and worst), X requests and bytes per key
# event, and idle wake-ups a second beside the yardsticks, all in one run on
# a virtual display with openbox and trayer.
#
#   bench/keyboard/run.sh [BUILD_DIR] [BASELINE_BUILD_DIR] [CYCLES] [IDLE_SECONDS] [SETTLE_SECONDS]
#
# BASELINE_BUILD_DIR: another build of the program (say of main, to compare
# before and after a change); none by default. CYCLES (default 100): each a
# press that turns the lock on and a release after a held press that turns it
# off, for Caps Lock and Scroll Lock. Wake-ups are counted over IDLE_SECONDS
# (default 60) from the scheduler's run count, after SETTLE_SECONDS (default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
baseline=${2:-}
cycles=${3:-100}
idle=${4:-60}
settle=${5:-10}
export XWAIT="$build/tools/xwait"
bash "$root/tools/with-display.sh" -- "$build/bench/keyboard/bench_keyboard_ticks"
exec bash "$root/tools/with-display.sh" -- bash "$root/bench/keyboard/measure.sh" \
    "$build" "$baseline" "$cycles" "$idle" "$settle"
