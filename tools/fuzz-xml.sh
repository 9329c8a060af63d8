#!/usr/bin/env bash
# Builds the fuzz target of the settings file's reader and writer with clang
# (libFuzzer, AddressSanitizer, UBSan) and runs it for SECONDS (default 60),
# seeded with the test fixtures. Prints the executions and the crashes; the
# crashing inputs are kept in build-fuzz/crashes. Usage: fuzz-xml.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
command -v clang++ >/dev/null ||
    { echo "fuzz-xml: clang++ with libFuzzer is needed (Debian: clang libclang-rt-14-dev)" >&2; exit 2; }
cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
mkdir -p "$build/corpus" "$build/crashes"
log="$build/fuzz.log"
stamp="$build/run-started"
touch "$stamp"
status=0
"$build/fuzz_xml_reader" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
    -dict="$root/tests/fuzz/xml.dict" -artifact_prefix="$build/crashes/" \
    "$build/corpus" "$root/tests/settings/data" >"$log" 2>&1 || status=$?
executions=$(grep -oE '^Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' ||
    grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
crashes=$(find "$build/crashes" -type f -newer "$stamp" | wc -l)
echo "fuzz-xml: ${seconds} s, ${executions:-0} executions, ${crashes} crashes (inputs in $build/crashes), corpus $(find "$build/corpus" -type f | wc -l) files"
if [ "$status" -ne 0 ]; then
    grep -E '^(==[0-9]+==ERROR|SUMMARY)' "$log" || tail -20 "$log"
    exit 1
fi
