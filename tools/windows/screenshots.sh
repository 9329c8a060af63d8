#!/usr/bin/env bash
# Runs the Windows program folder (build-win/kelvo-led by default) under Wine
# on a virtual display with openbox and trayer, and writes a screenshot of the
# splash and of the strip with the tray:
#   screenshots.sh [PROGRAM-FOLDER] [OUTPUT-FOLDER]
# The program runs from a copy in a folder with Korean letters and blanks and
# is ended as the session's end would (taskkill's WM_CLOSE).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$(cd "${1:-$root/build-win/kelvo-led}" && pwd)
out=$(mkdir -p "${2:-$root/build-win}" && cd "${2:-$root/build-win}" && pwd)
if [ -z "${DISPLAY_READY:-}" ]; then
    XWAIT=${XWAIT:-$root/build/tools/xwait} DISPLAY_READY=1 \
        exec bash "$root/tools/with-display.sh" -- bash "$0" "$program" "$out"
fi
work=$(mktemp -d -t kelvo-win.XXXXXX)
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
# A UTF-8 locale, so that Wine can name the folder in Korean.
export WINEPREFIX=$work/wine WINEDEBUG=-all LC_ALL=C.UTF-8
folder="$work/켈보 LED"
cp -r "$program" "$folder"
wineboot -i >/dev/null 2>&1 </dev/null
wineserver -p || true   # persistent until -k; fails when already running
wine "$folder/kelvo-led.exe" >"$work/program.log" 2>&1 </dev/null &
sleep 1
import -window root "$out/wine-splash.png"
sleep 8
import -window root "$out/wine-strip.png"
wine taskkill /im kelvo-led.exe >/dev/null 2>&1 || true
for _ in $(seq 50); do [ -f "$folder/VuderAri.xml" ] && break; sleep 0.2; done
echo "screenshots: $out/wine-splash.png $out/wine-strip.png"
[ -f "$folder/VuderAri.xml" ] && echo "settings file written at exit:" && cat "$folder/VuderAri.xml"
