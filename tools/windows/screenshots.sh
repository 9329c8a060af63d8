#!/usr/bin/env bash
# Runs the Windows program folder (build-win/kelvo-led by default) under Wine
# on a virtual display with openbox and trayer, and writes a screenshot of the
# splash, of the strip with the tray and of the about box (opened from the
# tray menu by keyboard), and says whether the window manager could resize
# the about box:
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
# The first tray icon (Caps Lock) sits at trayer's left end; Up twice from
# no item chooses the item above Exit, About.
read -r width height < <(xdotool getdisplaygeometry)
xdotool mousemove $((width - 54)) $((height - 12))
sleep 0.3
xdotool mousedown 3
sleep 0.1
xdotool mouseup 3
sleep 1.5
xdotool key Up Up Return
sleep 2
import -window root "$out/wine-about.png"
about=$(xdotool search --name '^(About|등록 정보)$' | head -n1)
before=$(xdotool getwindowgeometry "$about" | sed -n 's/.*Geometry: //p')
xdotool windowsize "$about" 800 500
sleep 1
after=$(xdotool getwindowgeometry "$about" | sed -n 's/.*Geometry: //p')
echo "about box: $before; after asking the window manager for 800x500: $after"
xdotool key Return
sleep 0.5
wine taskkill /im kelvo-led.exe >/dev/null 2>&1 || true
for _ in $(seq 50); do [ -f "$folder/VuderAri.xml" ] && break; sleep 0.2; done
echo "screenshots: $out/wine-splash.png $out/wine-strip.png $out/wine-about.png"
[ -f "$folder/VuderAri.xml" ] && echo "settings file written at exit:" && cat "$folder/VuderAri.xml"
