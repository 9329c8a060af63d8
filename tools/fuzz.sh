#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) and
# runs it for SECONDS (default 60), seeded with the test fixtures: "xml" the
# settings file's reader and writer, "ini" the language-file reader. Prints
# the executions and the crashes; the crashing inputs are kept in
# build-fuzz/crashes-TARGET. Usage: fuzz.sh xml|ini [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-}
case "$target" in
    xml) seeds=("$root/tests/settings/data") max_len=16384 ;;
    # Long enough for key lists past their 16,384 bytes.
    ini) seeds=("$root/tests/lang/data" "$root/src/lang/Language") max_len=65536 ;;
    *) echo "usage: fuzz.sh xml|ini [SECONDS]" >&2; exit 2 ;;
esac
seconds=${2:-60}
build="$root/build-fuzz"
command -v clang++ >/dev/null ||
    { echo "fuzz: clang++ with libFuzzer is needed (Debian: clang libclang-rt-14-dev)" >&2; exit 2; }
cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
corpus="$build/corpus-$target"
crashes="$build/crashes-$target"
mkdir -p "$corpus" "$crashes"
log="$build/fuzz-$target.log"
stamp="$build/run-started-$target"
touch "$stamp"
status=0
"$build/fuzz_${target}_reader" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -dict="$root/tests/fuzz/$target.dict" -artifact_prefix="$crashes/" \
    "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
executions=$(grep -oE '^Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' ||
    grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
found=$(find "$crashes" -type f -newer "$stamp" | wc -l)
echo "fuzz $target: ${seconds} s, ${executions:-0} executions, ${found} crashes (inputs in $crashes), corpus $(find "$corpus" -type f | wc -l) files"
if [ "$status" -ne 0 ]; then
    grep -E '^(==[0-9]+==ERROR|SUMMARY)' "$log" || tail -20 "$log"
    exit 1
fi
