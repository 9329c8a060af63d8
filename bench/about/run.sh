#!/usr/bin/env bash
# Prints how long the about box takes to build (translation, pictures, memo)
# and to show, and the memory held after many openings, on a virtual display
# with openbox and trayer; then its first opening, from the start of the build
# to the first paint, against a plain dialog of the same content, each in
# fresh processes taking turns, as medians and their ratio.
#
#   bench/about/run.sh [BUILD_DIR] [OPENINGS] [FIRST_OPENINGS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
export XWAIT="$build/tools/xwait"
program="$build/bench/about/bench_about_box"
bash "$root/tools/with-display.sh" -- "$program" "${2:-100}"
bash "$root/tools/with-display.sh" -- bash -c '
    for ((i = 0; i < $2; i++)); do "$1" first-paint about; "$1" first-paint plain; done |
    awk "{ times[\$1] = times[\$1] \" \" \$4 }
         END { for (kind in times) print kind times[kind] }" |
    while read -r kind values; do
        median=$(printf "%s\n" $values | sort -n | awk "{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }")
        echo "$kind $median"
    done | sort | awk "{ m[\$1] = \$2 }
        END { printf \"first opening to first paint, median: about box %.1f ms, plain dialog %.1f ms (%.2fx)\n\", m[\"about\"], m[\"plain\"], m[\"about\"] / m[\"plain\"] }"
' first-paint "$program" "${3:-15}"
