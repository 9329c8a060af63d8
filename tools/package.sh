#!/usr/bin/env bash
# Builds the Debian package of a release build: build-deb/kelvo-led_<version>_<arch>.deb,
# then runs lintian on it and prints what it finds (findings do not fail the run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-deb"
bash "$root/tools/install-deps.sh"
if ! command -v dpkg-shlibdeps >/dev/null || ! command -v lintian >/dev/null; then
    [ "$(id -u)" -eq 0 ] || { echo "package: dpkg-dev and lintian are needed; run as root" >&2; exit 1; }
    apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=900 dpkg-dev lintian
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELVO_TESTS=OFF
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
deb=$(ls -t "$build"/kelvo-led_*.deb | head -n1)
echo "package: $deb"
lintian --info "$deb" || true
