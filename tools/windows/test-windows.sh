#!/usr/bin/env bash
# Builds the program and its tests for Windows with MinGW and runs the tests
# under Wine on a virtual display. Qt for MinGW is built once into a folder
# outside the work tree (KELVO_QT_MINGW, default /opt/qt6-mingw-RECIPE, the
# recipe's number in build-qt-mingw.sh) and reused while its stamp names
# that recipe: the first run takes about 16 minutes on 2 cores, later ones
# reuse it. Needs the Linux build (build/): its pictures (the same on every
# platform) and the display harness's xwait helper.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
recipe=$(sed -n 's/^RECIPE=//p' "$root/tools/windows/build-qt-mingw.sh")
qt=${KELVO_QT_MINGW:-/opt/qt6-mingw-$recipe}
build="$root/build-win"
jobs=$(nproc)
now() { date +%s; }

# The stamp is the recipe's last step: it means a whole Qt of this recipe.
if [ "$(cat "$qt/share/kelvo-qt-recipe" 2>/dev/null)" != "$recipe" ]; then
    t=$(now)
    bash "$root/tools/windows/build-qt-mingw.sh" "$qt" "$jobs"
    echo "windows: Qt for MinGW built in $(( $(now) - t )) s"
fi

# A build folder made with another Qt starts again.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qF "$qt/" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
t=$(now)
"$qt/bin/qt-cmake" -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DKELVO_WERROR=ON -DKELVO_TESTS=ON -DKELVO_HOST_BUILD="$root/build" >/dev/null
cmake --build "$build" -j"$jobs"
echo "windows: program, tests and kelvo-led.zip built in $(( $(now) - t )) s"
t=$(now)
(cd "$build" && cpack >/dev/null)
echo "windows: installer built in $(( $(now) - t )) s"
ls -l "$build"/kelvo-led.zip "$build"/kelvo-led-*-setup.exe

t=$(now)
XWAIT="$root/build/tools/xwait" bash "$root/tools/with-display.sh" -- \
    bash "$root/tools/windows/ctest-wine.sh" "$build" -j"$(( jobs < 4 ? jobs : 4 ))"
echo "windows: tests under Wine ran in $(( $(now) - t )) s"
