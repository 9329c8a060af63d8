#!/usr/bin/env bash
# On a display made by with-display.sh: runs the program, writes
# screenshot-splash.png and screenshot-strip.png into the folder given, then
# ends the program with SIGTERM and reports how it ended.
set -u
out=$1
"$out/kelvo-led" &
pid=$!
sleep 1
import -window root "$out/screenshot-splash.png"
sleep 2.5
import -window root "$out/screenshot-strip.png"
kill -TERM "$pid"
wait "$pid"
status=$?
echo "kelvo-led ended with status $status; screenshots: $out/screenshot-splash.png $out/screenshot-strip.png"
exit "$status"
