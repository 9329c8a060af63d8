#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, for Linux and
# then for Windows (under Wine). Display tests
# start their own Xvfb, openbox and trayer and stop them again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
build="$root/build"
cmake -S "$root" -B "$build" -DKELVO_WERROR=ON -DKELVO_TESTS=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
# The Windows build, its zip and its tests under Wine (Qt for MinGW is built
# on the first run only).
bash "$root/tools/windows/test-windows.sh"
