#!/bin/bash
# Cross-build Qt 6.4.2 (qtbase: Core, Gui, Widgets, Test + windows/offscreen/minimal
# platform plugins) for x86_64-w64-mingw32 on Debian 12, using Debian's host Qt 6.4.2
# (qt6-base-dev-tools) as QT_HOST_PATH. Adds a deb-src entry (derived from the machine's own
# Debian source list) when none exists, for `apt-get source qt6-base`.
# Measured: 3-4 min at -j15, 16 min at -j2 on 2 cores; installed prefix about 105 MB.
# The source and build folders are mapped to "." in the compiled code, so no
# DLL names the folders Qt was built in. The licence texts and Debian's
# copyright file of the source go to PREFIX/share/licenses; the last step
# writes PREFIX/share/kelvo-qt-recipe, a whole Qt's stamp.
#
# Usage: build-qt-mingw.sh [PREFIX] [JOBS]
#   PREFIX  install prefix of the Windows Qt (default /opt/qt6-mingw-$RECIPE); self-contained:
#           the MinGW toolchain file is copied to PREFIX/share/ and chain-loaded from there.
#   JOBS    parallel build jobs (default: nproc)
# Env: WORK   scratch folder for the source and build tree (default: a new temporary
#             folder, deleted at the end); about 1.2 GB
#      SHARED ON (default; DLLs) or OFF (static libs)
set -euo pipefail
# What this script builds, as a number: raise it whenever a change here gives
# another Qt, so that test-windows.sh builds that Qt instead of reusing one.
RECIPE=2
PREFIX=${1:-/opt/qt6-mingw-$RECIPE}
JOBS=${2:-$(nproc)}
if [ -z "${WORK:-}" ]; then
    WORK=$(mktemp -d -t qt6-mingw.XXXXXX)
    trap 'rm -rf "$WORK"' EXIT
fi
SHARED=${SHARED:-ON}
HERE=$(cd "$(dirname "$0")" && pwd)

# 1. packages: host Qt tools, MinGW (posix threads), Wine to run the results
export DEBIAN_FRONTEND=noninteractive
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > /etc/apt/sources.list.d/debian-src.sources
fi
apt-get update -qq -o DPkg::Lock::Timeout=900
apt-get install -y --no-install-recommends --no-upgrade -o DPkg::Lock::Timeout=900 \
    qt6-base-dev qt6-base-dev-tools cmake ninja-build perl dpkg-dev \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    wine wine64

# 2. toolchain file inside the prefix, so the installed qt.toolchain.cmake can find it
mkdir -p "$PREFIX/share"
cp "$HERE/mingw-w64-x86_64.cmake" "$PREFIX/share/mingw-w64-x86_64.cmake"
TOOLCHAIN=$PREFIX/share/mingw-w64-x86_64.cmake

# 3. source (Debian's 6.4.2+dfsg with Debian patches applied)
mkdir -p "$WORK"; cd "$WORK"
SRC=$WORK/qt6-base-6.4.2+dfsg
[ -d "$SRC" ] || apt-get source qt6-base
[ -d "$SRC" ] || { echo "no source tree at $SRC" >&2; exit 1; }

# 4. configure. Notes on the non-obvious switches:
#  - INPUT_opengl=no (= configure -no-opengl): FEATURE_opengl=OFF alone leaves
#    dynamicgl ON and qwindowswindow.cpp then fails to compile.
#  - tabletevent OFF: the dfsg tarball removed src/3rdparty/wintab (wintab.h).
#  - direct2d must stay ON: with it OFF, DirectWrite3 stays on but its font database
#    is not compiled, and qwindows.dll fails to link.
#  - pkg-config OFF and system_* OFF: never pick up the Linux host libraries.
BUILD=$WORK/build-$([ "$SHARED" = ON ] && echo shared || echo static)
rm -rf "$BUILD"; mkdir -p "$BUILD"
t0=$(date +%s)
cmake -G Ninja -S "$SRC" -B "$BUILD" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$WORK=." -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$WORK=." \
    -DBUILD_SHARED_LIBS=$SHARED \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_pkg_config=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_vulkan=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
    -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_androiddeployqt=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_textmarkdownreader=OFF \
    -DFEATURE_system_libb2=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF -DFEATURE_icu=OFF \
    > "$BUILD/configure.log" 2>&1 || { tail -40 "$BUILD/configure.log"; exit 1; }
t1=$(date +%s)
echo "CONFIGURE_SECONDS=$((t1-t0))" | tee "$BUILD/times.txt"

# 5. build + install
cmake --build "$BUILD" --parallel "$JOBS" > "$BUILD/build.log" 2>&1 \
    || { grep -A20 FAILED "$BUILD/build.log" | head -60; exit 1; }
t2=$(date +%s)
echo "BUILD_SECONDS=$((t2-t1)) JOBS=$JOBS" | tee -a "$BUILD/times.txt"
cmake --install "$BUILD" > "$BUILD/install.log"
echo "INSTALL_SECONDS=$(( $(date +%s)-t2 ))" | tee -a "$BUILD/times.txt"

# 6. MinGW runtime DLLs next to the Qt DLLs (Wine finds them through WINEPATH=Z:$PREFIX/bin)
for f in libstdc++-6.dll libgcc_s_seh-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$f)" "$PREFIX/bin/"
done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$PREFIX/bin/"

# 7. what a program that ships these DLLs ships beside them: Qt's licences, and
# which source they were built from
mkdir -p "$PREFIX/share/licenses"
cp "$SRC/LICENSES/LGPL-3.0-only.txt" "$SRC/LICENSES/GPL-3.0-only.txt" "$PREFIX/share/licenses/"
cp "$SRC/debian/copyright" "$PREFIX/share/licenses/debian-copyright.txt"
dpkg-parsechangelog -l "$SRC/debian/changelog" -S Version > "$PREFIX/share/licenses/debian-source-version.txt"
du -sh "$SRC" "$BUILD" "$PREFIX" | tee -a "$BUILD/times.txt"
echo "$RECIPE" > "$PREFIX/share/kelvo-qt-recipe"
