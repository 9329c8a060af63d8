#!/usr/bin/env bash
# Runs on the display made by run.sh.
set -euo pipefail
build=$1 count=$2
flood="$build/tools/manager-flood"
ticks=$(getconf CLK_TCK)
now_ms() { date +%s%3N; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_ms() { awk -v t="$ticks" '{print int(($14 + $15) * 1000 / t)}' "/proc/$1/stat"; }
# Docked icons: the program's windows that trayer's panel holds.
icons() { xwininfo -root -tree | grep -c '"Kelvo LED": ("kelvo-led" "kelvo-led")  22x22+0+0' || true; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/kelvo-led" "$work/"

start() {
    "$work/kelvo-led" &
    pid=$!
    for _ in $(seq 100); do [ "$(icons)" -ge 3 ] && break; sleep 0.1; done
    sleep 1
}

# Waits until the program has used no CPU for a second; prints the time taken.
wait_idle() {
    local from last now; from=$(now_ms); last=$(cpu_ms "$pid")
    while sleep 1; do
        now=$(cpu_ms "$pid")
        [ "$now" = "$last" ] && break
        last=$now
    done
    echo $(( $(now_ms) - from - 1000 ))
}

stop_ms() {
    local from; from=$(now_ms)
    kill -TERM "$pid"
    for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; echo "over 30000 (killed)"; else echo $(( $(now_ms) - from )); fi
    wait "$pid" 2>/dev/null || true
}

start
rss_before=$(rss_kb "$pid"); cpu_before=$(cpu_ms "$pid")
sent_from=$(now_ms); "$flood" "$count"; sent=$(( $(now_ms) - sent_from ))
busy=$(wait_idle)
rss_after=$(rss_kb "$pid"); cpu_after=$(cpu_ms "$pid")
left=$(icons)
term_after=$(stop_ms)

start
"$flood" "$count"
term_during=$(stop_ms)

echo "announcements sent:             $count in $sent ms"
echo "program CPU for them:           $((cpu_after - cpu_before)) ms ($(awk -v c=$((cpu_after - cpu_before)) -v n="$count" 'BEGIN {printf "%.3f", c / n}') ms each)"
echo "busy after the last was sent:   ${busy} ms"
echo "resident before, after:         ${rss_before} kB, ${rss_after} kB ($(awk -v a="$rss_after" -v b="$rss_before" -v n="$count" 'BEGIN {printf "%+.2f", (a - b) / n}') kB each)"
echo "tray icons docked afterwards:   ${left} of 3"
echo "SIGTERM to exit, after a flood: ${term_after} ms"
echo "SIGTERM to exit, right after sending a flood: ${term_during} ms"
