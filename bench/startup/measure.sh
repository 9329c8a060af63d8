#!/usr/bin/env bash
# Runs on the display made by run.sh. Measures the program and the two
# yardsticks (a bare Qt tray, and the same with one line of bold text) in the
# same run and prints them side by side, with the program's ratio to each,
# and, where the tests were built, the program in a StatusNotifierItem tray
# beside its XEmbed figures.
set -euo pipefail
build=$1 idle=$2 runs=$3 settle=$4 restarts=$5 memory_rounds=$6
watch="$build/bench/startup/xstartwatch"
xbytes="$build/bench/startup/xbytes"
bare="$build/bench/startup/bench_bare_tray"

source "$(dirname "$0")/../workdir.sh"

# The program as installed: from a prefix of its own, its settings in a
# configuration folder of its own.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir -m 700 "$work/config" "$work/sni-config"
names=(program bare text)
declare -A command=(
    [program]="env XDG_CONFIG_HOME=$work/config $work/prefix/bin/kelvo-led"
    [bare]="$bare"
    [text]="$bare --text"
)

# The program once more in a StatusNotifierItem tray, where the tests were
# built: a private bus with the tests' panel (a watcher and a host), on a
# display of its own without trayer, since an XEmbed tray is preferred.
panel="$build/tests/support/kelvo_sni_panel"
panel_pid=
declare -A display=()
start_panel() {
    DBUS_SESSION_BUS_ADDRESS=$bus "$panel" >"$work/panel.log" &
    panel_pid=$!
    started+=($!)
    while ! grep -q '^items' "$work/panel.log" 2>/dev/null; do sleep 0.01; done
}
if [ -x "$panel" ] && command -v dbus-daemon >/dev/null; then
    mkdir -m 700 "$work/bus" "$work/sni" "$work/sni/runtime"
    {
        echo "<busconfig><type>session</type><listen>unix:dir=$work/bus</listen><auth>EXTERNAL</auth>"
        echo '<policy context="default"><allow send_destination="*" eavesdrop="true"/>'
        echo '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>'
    } >"$work/bus/session.conf"
    dbus-daemon --config-file="$work/bus/session.conf" --nofork --print-address=1 \
        >"$work/bus/address" 2>/dev/null &
    started+=($!)
    while [ ! -s "$work/bus/address" ]; do sleep 0.01; done
    bus=$(head -n1 "$work/bus/address")
    start_panel
    exec {fd}>"$work/sni/display"
    Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    started+=($!)
    exec {fd}>&-
    while [ ! -s "$work/sni/display" ]; do sleep 0.01; done
    display[sni]=":$(head -n1 "$work/sni/display")"
    # Settings and an instance lock of its own, so both can run at once.
    command[sni]="env DBUS_SESSION_BUS_ADDRESS=$bus XDG_RUNTIME_DIR=$work/sni/runtime XDG_CONFIG_HOME=$work/sni-config $work/prefix/bin/kelvo-led"
    names+=(sni)
else
    echo "no StatusNotifierItem figures: build the tests (for $panel) and install dbus-daemon" >&2
fi

# A font cache that cannot be read or written: fontconfig must scan every
# font at every start.
sed 's|<cachedir[^>]*>[^<]*</cachedir>||g' /etc/fonts/fonts.conf >"$work/fonts.conf"
sed -i 's|</fontconfig>|<cachedir>/dev/null/no-cache</cachedir></fontconfig>|' "$work/fonts.conf"
sed -i 's|<include ignore_missing="yes">conf.d</include>|<include ignore_missing="yes">/etc/fonts/conf.d</include>|' "$work/fonts.conf"

median() { sort -n | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
status_kb() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status"; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'; }

# One start, timed by the X server's events; prints "map=.. drawn=.. [strip=..]".
timed_start() {
    local result="$work/result.$RANDOM" pid
    # shellcheck disable=SC2086
    "$watch" "$@" >"$result" &
    pid=$!
    while ! grep -q '\(drawn\|timeout\)' "$result" 2>/dev/null; do sleep 0.01; done
    cat "$result"
    kill -TERM "$pid"
    wait "$pid" || true
}
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }

# Launch to splash drawn, interleaved: each round starts each in turn,
# once with the usual font cache and once with the unusable one.
for ((round = 0; round < runs; round++)); do
    for name in "${names[@]}"; do
        strip=()
        if [ "$name" = program ] || [ "$name" = sni ]; then strip=(--strip); fi
        # shellcheck disable=SC2086
        line=$(DISPLAY=${display[$name]:-$DISPLAY} timed_start "${strip[@]}" -- ${command[$name]})
        echo "$line" | field drawn >>"$work/drawn.$name"
        echo "$line" | field map >>"$work/map.$name"
        [ ${#strip[@]} -eq 0 ] || echo "$line" | awk -F'strip=' -v d="$(echo "$line" | field drawn)" \
            '{print $2 - d}' >>"$work/strip.$name"
        # shellcheck disable=SC2086
        DISPLAY=${display[$name]:-$DISPLAY} FONTCONFIG_FILE="$work/fonts.conf" timed_start -- ${command[$name]} 2>/dev/null |
            field drawn >>"$work/nocache.$name"
    done
done

# X traffic of the first 3 s, each alone, through a counting relay.
for name in "${names[@]}"; do
    # shellcheck disable=SC2086
    DISPLAY=${display[$name]:-$DISPLAY} "$xbytes" 3000 -- ${command[$name]} | field bytes >"$work/bytes.$name"
done

# The same with XTERMS terminals open (default 50), each framed by the window
# manager: what the program asks of the desktop must not grow with them.
xterms=${XTERMS:-50}
terminals=()
for ((i = 0; i < xterms; i++)); do
    xterm -title bench-terminal -geometry 40x5+$((i * 9 % 600))+$((i * 7 % 500)) -e sleep 600 &
    terminals+=($!)
    started+=($!)
done
# Every terminal mapped (and so framed) before the count.
until [ "$(xdotool search --onlyvisible --name '^bench-terminal$' 2>/dev/null | wc -l)" -ge "$xterms" ]; do sleep 0.1; done
for name in "${names[@]}"; do
    [ "$name" = sni ] && continue
    # shellcheck disable=SC2086
    "$xbytes" 3000 -- ${command[$name]} | field bytes >"$work/bytes_xterms.$name"
done
for pid in "${terminals[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done

# Starts every column's program at once; their PIDs go into the named
# associative array.
start_all() {
    local -n into=$1
    for name in "${names[@]}"; do
        # shellcheck disable=SC2086
        DISPLAY=${display[$name]:-$DISPLAY} ${command[$name]} &
        into[$name]=$!
        started+=($!)
    done
}

# The three at once for memory, threads and CPU.
declare -A pid
start_all pid
sleep 1
for name in "${names[@]}"; do echo "$(status_kb "${pid[$name]}" Threads)" >"$work/threads1.$name"; done
sleep "$settle"
for name in "${names[@]}"; do cpu_ns "${pid[$name]}" >"$work/cpu0.$name"; done
sleep "$idle"
for name in "${names[@]}"; do
    p=${pid[$name]}
    echo $(( ($(cpu_ns "$p") - $(cat "$work/cpu0.$name")) * 60 / idle )) >"$work/idle.$name"
    status_kb "$p" VmRSS >"$work/rss.$name"
    status_kb "$p" RssAnon >"$work/anon.$name"
    status_kb "$p" Threads >"$work/threads.$name"
    cpu_ns "$p" >"$work/cpu1.$name"
done

# Tray-host restarts: a new trayer takes over the selection each time, and
# a new panel the StatusNotifierItem watcher's name.
restart_start=$(date +%s%N)
trayer_pid=${KELVO_TRAYER_PID:-}
for ((i = 0; i < restarts; i++)); do
    # The old host's selection goes with its connection, as it dies.
    if [ -n "$trayer_pid" ]; then kill "$trayer_pid" 2>/dev/null || true; sleep 0.5; fi
    if [ -n "$panel_pid" ]; then kill "$panel_pid" 2>/dev/null || true; sleep 0.5; start_panel; fi
    trayer --height 24 --edge bottom --align right --widthtype request >/dev/null 2>&1 &
    trayer_pid=$!
    started+=($!)
    "$XWAIT" _NET_SYSTEM_TRAY_S0 10000
    sleep 2
done
restart_ns=$(( $(date +%s%N) - restart_start ))
for name in "${names[@]}"; do
    p=${pid[$name]}
    spent=$(( $(cpu_ns "$p") - $(cat "$work/cpu1.$name") ))
    # Less what the idle timer would have used meanwhile.
    idle_share=$(( $(cat "$work/idle.$name") * restart_ns / 60000000000 ))
    echo $(( (spent - idle_share) / restarts )) >"$work/restart.$name"
done
# Which tray the SNI column's icons went to: three items with the panel, or none.
[ -z "$panel_pid" ] || sni_items=$(awk '{n = $2} END {print n}' "$work/panel.log")
for name in "${names[@]}"; do kill "${pid[$name]}"; wait "${pid[$name]}" || true; done

# Resident memory moves by some hundred kB from one start to the next, since
# where each library lands decides which pages the kernel maps around the
# ones touched: also the median of fresh starts, all at once, read after 10 s.
for ((round = 0; round < memory_rounds; round++)); do
    declare -A fresh=()
    start_all fresh
    sleep 10
    for name in "${names[@]}"; do
        status_kb "${fresh[$name]}" VmRSS >>"$work/rss10.$name"
        kill "${fresh[$name]}"
        wait "${fresh[$name]}" || true
    done
done

row() { # label unit file-stem [scale]
    local label=$1 unit=$2 stem=$3 scale=${4:-1} values=()
    for name in program bare text sni; do
        if [ -s "$work/$stem.$name" ]; then values+=("$(median <"$work/$stem.$name")"); else values+=(""); fi
    done
    awk -v l="$label" -v u="$unit" -v s="$scale" -v p="${values[0]}" -v b="${values[1]}" -v t="${values[2]}" \
        -v n="${values[3]}" '
        function cell(v) { return v == "" ? "-" : sprintf("%.1f", v / s) }
        function ratio(a, c) { return (a == "" || c == "" || c == 0) ? "-" : sprintf("%.2fx", a / c) }
        BEGIN { printf "%-40s %-3s %11s %11s %11s %10s %10s %11s %10s\n", l, u, cell(p), cell(b), cell(t),
                       ratio(p, b), ratio(p, t), cell(n), ratio(n, p) }'
}
printf "%-40s %-3s %11s %11s %11s %10s %10s %11s %10s\n" "" "" program "bare tray" "tray+text" "/bare" "/text" \
    "SNI tray" "SNI/prog"
row "launch to splash drawn, median of $runs" ms drawn
row "launch to splash mapped, median of $runs" ms map
row "the same drawn, unusable font cache" ms nocache
row "splash drawn to strip drawn, median" ms strip
row "resident memory after ${settle}+${idle} s" MB rss 1024
[ "$memory_rounds" -eq 0 ] || row "resident memory at 10 s, median of $memory_rounds" MB rss10 1024
row "anonymous memory after ${settle}+${idle} s" MB anon 1024
row "threads 1 s after launch" "" threads1
row "threads after ${settle}+${idle} s" "" threads
row "X bytes sent in the first 3 s" kB bytes 1000
row "the same with $xterms xterms open" kB bytes_xterms 1000
row "idle CPU per minute" ms idle 1000000
row "CPU per tray-host restart ($restarts restarts)" ms restart 1000000
echo "program: installed (cmake --install) into a prefix of its own, settings in a configuration folder of"
echo "its own; XEmbed icons in trayer, no session bus. SNI tray: the same program on a session bus with a"
echo "StatusNotifierItem watcher and host, on a display of its own without an XEmbed tray; its restart CPU"
echo "is for restarts of that watcher and host${sni_items:+; items registered with it at the end: $sni_items}."
