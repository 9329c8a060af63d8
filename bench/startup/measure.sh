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

# Resident memory of the yardstick after a second and after the idle time.
bare_rss() {
    "$build/bench/startup/bench_bare_tray" "$@" &
    local bare=$!
    window_of "$bare" >/dev/null
    sleep 1
    local first; first=$(rss_kb "$bare")
    sleep "$idle"
    echo "$first $(rss_kb "$bare")"
    kill "$bare"
    wait "$bare" 2>/dev/null || true
}
read -r bare_rss bare_rss_idle < <(bare_rss)
read -r text_rss text_rss_idle < <(bare_rss --text)

cpu_ms=$(( (cpu_after - cpu_before) * 1000 / ticks ))
echo "launch to splash shown:        $((splash - start)) ms"
echo "splash shown to strip:         $((strip - splash)) ms"
echo "resident after splash:         ${rss_after_splash} kB"
echo "resident after ${idle} s idle:       ${rss_after_idle} kB"
echo "CPU over ${idle} s idle:             ${cpu_ms} ms ($(awk -v c="$cpu_ms" -v s="$idle" 'BEGIN {printf "%.3f", c / (s * 10)}') % of one core)"
echo "bare Qt window + 3 tray icons: ${bare_rss} kB, after ${idle} s: ${bare_rss_idle} kB"
echo "the same with one text label:  ${text_rss} kB, after ${idle} s: ${text_rss_idle} kB"
percent() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%+.1f", (a - b) * 100 / b}'; }
echo "program vs bare:               $(percent "$rss_after_idle" "$bare_rss_idle") %"
echo "program vs bare with text:     $(percent "$rss_after_idle" "$text_rss_idle") %"
