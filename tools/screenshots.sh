#!/usr/bin/env bash
# On a display made by with-display.sh: runs the program, writes
# screenshot-splash.png and screenshot-strip.png into the folder given, then
# ends the program with SIGTERM and reports how it ended.
set -u
out=$1
# A desktop colour, so that the strip's see-through white shows as such.
xsetroot -solid '#3a6ea5'
"$out/kelvo-led" &
pid=$!
sleep 1
import -window root "$out/screenshot-splash.png"
sleep 2
# One key on, to show its on-colour and picture.
xdotool key Caps_Lock
sleep 0.8
import -window root "$out/screenshot-strip.png"
kill -TERM "$pid"
wait "$pid"
status=$?
echo "kelvo-led ended with status $status; screenshots: $out/screenshot-splash.png $out/screenshot-strip.png"
exit "$status"
