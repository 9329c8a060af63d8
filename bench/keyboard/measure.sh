#!/usr/bin/env bash
# Runs on the display made by run.sh. Measures the program, and where given a
# baseline build of it (another branch, built alike), in the same run:
# lock key press to strip and tray icon repainted, X requests and bytes per
# key event (bench/keyboard/xkeypress), and wake-ups a second while idle
# beside the two yardsticks (a bare Qt tray with its 300 ms timer, the same
# with one line of text).
set -euo pipefail
build=$1 baseline=$2 cycles=$3 idle=$4 settle=$5
press="$build/bench/keyboard/xkeypress"
bare="$build/bench/startup/bench_bare_tray"

source "$(dirname "$0")/../workdir.sh"

# Each build as a portable copy of its own: its settings file beside it.
names=(program)
declare -A command=()
declare -A from=([program]=$build)
[ -z "$baseline" ] || { names+=(baseline); from[baseline]=$baseline; }
for name in "${names[@]}"; do
    mkdir -p "$work/$name"
    cp "${from[$name]}/kelvo-led" "$work/$name/"
    cp -r "${from[$name]}/Language" "$work/$name/"
    command[$name]="$work/$name/kelvo-led"
done

start() { # name; the PID goes to $last
    ${command[$1]} >/dev/null 2>&1 &
    last=$!
    started+=($!)
}
stop() { kill "$1"; wait "$1" 2>/dev/null || true; }
# The strip and both tray icons up, or at most 30 s.
await_strip() {
    for ((i = 0; i < 300; i++)); do
        "$press" "$1" Caps_Lock 0 && "$press" "$1" Scroll_Lock 0 && return 0
        sleep 0.1
    done
    echo "no strip or tray icons of $1" >&2
    return 1
}
# Run count (wake-ups) of the main thread, and of all threads.
runs_main() { awk '{print $3}' "/proc/$1/schedstat"; }
runs_all() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $3} END {print s}'; }

# The server switches the core keyboard to XTEST's at its first key event,
# with keymap events that each program then reads: once, before any of them.
xdotool key shift
for name in "${names[@]}"; do
    xset -led named "Scroll Lock"
    start "$name"
    await_strip "$last"
    for key in Caps_Lock Scroll_Lock; do
        "$press" "$last" "$key" "$cycles" | sed "s/^/$key /" >"$work/press.$name.$key"
    done
    stop "$last"
done

# Idle: the program with the yardsticks, then the baseline alone (one
# instance a display).
declare -A pid=()
start program; pid[program]=$last
"$bare" & pid[bare]=$!; started+=($!)
"$bare" --text & pid[text]=$!; started+=($!)
idle_phase() {
    local names=("$@")
    sleep "$settle"
    declare -A main0 all0
    for n in "${names[@]}"; do
        main0[$n]=$(runs_main "${pid[$n]}")
        all0[$n]=$(runs_all "${pid[$n]}")
    done
    sleep "$idle"
    per_second() { awk -v a="$1" -v b="$2" -v s="$idle" 'BEGIN {printf "%.2f\n", (a - b) / s}'; }
    for n in "${names[@]}"; do
        per_second "$(runs_main "${pid[$n]}")" "${main0[$n]}" >"$work/wake.$n"
        per_second "$(runs_all "${pid[$n]}")" "${all0[$n]}" >"$work/wakeall.$n"
    done
}
idle_phase program bare text
for n in program bare text; do stop "${pid[$n]}"; done
if [ -n "$baseline" ]; then
    start baseline; pid[baseline]=$last
    await_strip "$last"
    idle_phase baseline
    stop "${pid[baseline]}"
fi

echo "lock key events, $cycles cycles a key (press: the lock goes on; release after held: it goes"
echo "off; strip and icon: median/worst ms from the key event to the window's first damage;"
echo "requests and bytes: mean per event, all the program sent until 150 ms after the repaints)"
for name in "${names[@]}"; do
    echo "  $name (${from[$name]})"
    cat "$work"/press."$name".* | sed 's/^/    /'
done
printf "idle wake-ups a second over %s s (after %s s):\n" "$idle" "$settle"
printf "  %-10s %12s %12s\n" "" "main thread" "all threads"
for n in "${names[@]}" bare text; do
    [ -s "$work/wake.$n" ] || continue
    printf "  %-10s %12s %12s\n" "$n" "$(cat "$work/wake.$n")" "$(cat "$work/wakeall.$n")"
done
echo "(bare: a bare Qt tray with a 300 ms timer; text: the same with one line of bold text)"
