#!/usr/bin/env bash
# Prints the program's start-up and running figures beside those of two
# yardsticks (a bare Qt tray, the same with one line of text), measured in one
# run on a virtual display with openbox and trayer: launch to splash drawn as
# X sees it (median of interleaved starts, also with an unusable font cache),
# resident and anonymous memory, threads, X bytes at start-up (also with 50
# xterms open, XTERMS=N for another count), idle CPU per
# minute and CPU per tray-host restart, in nanoseconds of run time. Where the
# tests were built (their StatusNotifierItem panel) and dbus-daemon is
# installed, the program is measured once more in a StatusNotifierItem tray
# (a private session bus with that panel, on a display of its own without an
# XEmbed tray), in a column beside its XEmbed figures.
#
#   bench/startup/run.sh [BUILD_DIR] [IDLE_SECONDS] [RUNS] [SETTLE_SECONDS] [RESTARTS]
#                        [MEMORY_ROUNDS]
#
# Idle CPU is read after SETTLE_SECONDS (default 35), once Qt's idle worker
# threads have ended, since an ended thread's CPU time leaves /proc. Resident
# memory is also given as the median of MEMORY_ROUNDS (default 5) fresh starts.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
idle=${2:-60}
runs=${3:-15}
settle=${4:-35}
restarts=${5:-5}
memory_rounds=${6:-5}
export XWAIT="$build/tools/xwait"
exec bash "$root/tools/with-display.sh" -- bash "$root/bench/startup/measure.sh" \
    "$build" "$idle" "$runs" "$settle" "$restarts" "$memory_rounds"
