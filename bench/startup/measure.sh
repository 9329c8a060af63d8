#!/usr/bin/env bash
# Runs on the display made by run.sh.
set -euo pipefail
build=$1 idle=$2
ticks=$(getconf CLK_TCK)
now_ms() { date +%s%3N; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
window_of() { xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -n1; }
width_of() { xwininfo -id "$1" | awk '/Width:/ {print $2}'; }

# The program reads and writes its settings beside itself: run a copy.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/kelvo-led" "$work/"

start=$(now_ms)
"$work/kelvo-led" &
pid=$!
win=$(window_of "$pid")
splash=$(now_ms)
while [ "$(width_of "$win")" = 189 ]; do sleep 0.005; done
strip=$(now_ms)
sleep 1
rss_after_splash=$(rss_kb "$pid")
cpu_before=$(cpu_ticks "$pid")
sleep "$idle"
cpu_after=$(cpu_ticks "$pid")
rss_after_idle=$(rss_kb "$pid")
kill -TERM "$pid"
wait "$pid" || true

"$build/bench/startup/bench_bare_tray" &
bare=$!
window_of "$bare" >/dev/null
sleep 1
bare_rss=$(rss_kb "$bare")
sleep "$idle"
bare_rss_idle=$(rss_kb "$bare")
kill "$bare"
wait "$bare" 2>/dev/null || true

cpu_ms=$(( (cpu_after - cpu_before) * 1000 / ticks ))
echo "launch to splash shown:        $((splash - start)) ms"
echo "splash shown to strip:         $((strip - splash)) ms"
echo "resident after splash:         ${rss_after_splash} kB"
echo "resident after ${idle} s idle:       ${rss_after_idle} kB"
echo "CPU over ${idle} s idle:             ${cpu_ms} ms ($(awk -v c="$cpu_ms" -v s="$idle" 'BEGIN {printf "%.3f", c / (s * 10)}') % of one core)"
echo "bare Qt window + 3 tray icons: ${bare_rss} kB, after ${idle} s: ${bare_rss_idle} kB"
echo "program vs bare:               $(awk -v a="$rss_after_idle" -v b="$bare_rss_idle" 'BEGIN {printf "%+.1f", (a - b) * 100 / b}') %"
