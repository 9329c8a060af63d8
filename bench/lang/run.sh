#!/usr/bin/env bash
# Prints the language figures: the reader's cost per kilobyte, and one
# translation of the main window on a virtual display. Build first.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build}
"$build/bench/lang/bench_ini_reader" "$@"
"$root/tools/with-display.sh" -- "$build/bench/lang/bench_translate_form"
