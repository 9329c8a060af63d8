#!/usr/bin/env bash
# Builds the Debian package of a release build with Debian's hardening flags
# and checks it with lintian (informational and pedantic tags included):
#
#   tools/package.sh [REVISION [BUILD_DIR]]
#
# writes BUILD_DIR/kelvo-led_<version>-<REVISION>_<arch>.deb (REVISION 1,
# BUILD_DIR build-deb by default; the version is the one in CMakeLists.txt).
# It is dated by SOURCE_DATE_EPOCH, the last commit's time when unset, so the
# same source gives the same bytes. A lintian tag that the package does not
# override fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:-1}
build=$(realpath -m "${2:-$root/build-deb}")
bash "$root/tools/install-deps.sh"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) ||
        { echo "package: set SOURCE_DATE_EPOCH (no git history to date the package by)" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH

# Debian's flags, all hardening included; the source and build folders are
# mapped away so that neither leaves its path in the binary.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flag() { dpkg-buildflags --get "$1"; }
maps="-ffile-prefix-map=$root=. -ffile-prefix-map=$build=build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELVO_TESTS=OFF \
    -DKELVO_DEB_PACKAGE=ON -DKELVO_DEB_REVISION="$revision" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    -DCMAKE_C_FLAGS="$(flag CPPFLAGS) $(flag CFLAGS) $maps" \
    -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS) $maps" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)"
cmake --build "$build" -j"$(nproc)" --target kelvo-led program-icons package-documents
(cd "$build" && cpack -G DEB)
deb=$(ls -t "$build"/kelvo-led_*"-${revision}"_*.deb | head -n1)
echo "package: $deb"
lintian -I --pedantic --fail-on error,warning,info,pedantic "$deb"
