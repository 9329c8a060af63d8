#!/usr/bin/env bash
# Builds the program and its tests for Windows with MinGW and runs the tests
# under Wine on a virtual display. Qt for MinGW is built once into a fixed
# folder outside the work tree (KELVO_QT_MINGW, default /opt/qt6-mingw) and
# reused: the first run takes about 20 minutes on 2 cores, later ones reuse it.
# Needs the Linux build (for the display harness's xwait helper).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
qt=${KELVO_QT_MINGW:-/opt/qt6-mingw}
build="$root/build-win"
jobs=$(nproc)
now() { date +%s; }

# The MinGW runtime DLLs are the recipe's last step: their presence means a
# whole Qt.
if [ ! -e "$qt/bin/libwinpthread-1.dll" ]; then
    t=$(now)
    bash "$root/tools/windows/build-qt-mingw.sh" "$qt" "$jobs"
    echo "windows: Qt for MinGW built in $(( $(now) - t )) s"
fi

# The build runs a tool of its own under Wine too: the same prefix as the tests.
export WINEPREFIX="$build/wine"
t=$(now)
"$qt/bin/qt-cmake" -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DKELVO_WERROR=ON -DKELVO_TESTS=ON >/dev/null
cmake --build "$build" -j"$jobs"
echo "windows: program, tests and kelvo-led.zip built in $(( $(now) - t )) s"

t=$(now)
XWAIT="$root/build/tools/xwait" bash "$root/tools/with-display.sh" -- \
    bash "$root/tools/windows/ctest-wine.sh" "$build" -j"$(( jobs < 4 ? jobs : 4 ))"
echo "windows: tests under Wine ran in $(( $(now) - t )) s"
