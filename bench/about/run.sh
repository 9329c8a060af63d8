#!/usr/bin/env bash
# Prints how long the about box takes to build (translation, pictures, memo)
# and to show, and the memory held after many openings, on a virtual display
# with openbox and trayer.
#
#   bench/about/run.sh [BUILD_DIR] [OPENINGS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
export XWAIT="$build/tools/xwait"
exec bash "$root/tools/with-display.sh" -- "$build/bench/about/bench_about_box" "${2:-100}"
