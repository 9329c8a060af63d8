#!/usr/bin/env bash
# Restarts the desktop's window manager as a session does, and returns once
# the new one has announced itself on the root window (written
# _NET_SUPPORTING_WM_CHECK again, naming a window that exists): not every one
# takes WM_S0, and a new one may get the old one's window id.
#
#   restart-wm.sh kill COMMAND...      ends KELVO_WM_PID, then starts COMMAND
#   restart-wm.sh replace COMMAND...   starts COMMAND, which takes over (--replace)
#   restart-wm.sh ask COMMAND...       runs COMMAND, which asks the running one to restart
set -u
how=$1
shift
# Gone, or ended and not yet reaped by the harness that started it.
ended() { ! kill -0 "$1" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
# Every write of the property, the value at the start first.
writes=$(mktemp)
xprop -spy -root _NET_SUPPORTING_WM_CHECK >"$writes" 2>/dev/null &
spy=$!
trap 'kill "$spy" 2>/dev/null; rm -f "$writes"' EXIT
for _ in $(seq 250); do [ -s "$writes" ] && break; sleep 0.02; done
case "$how" in
    kill)
        kill "$KELVO_WM_PID" || exit 2
        for _ in $(seq 200); do ended "$KELVO_WM_PID" && break; sleep 0.05; done
        ended "$KELVO_WM_PID" || { echo "restart-wm: the window manager did not end" >&2; exit 1; }
        setsid "$@" >/dev/null 2>&1 </dev/null & ;;
    replace)
        setsid "$@" >/dev/null 2>&1 </dev/null & ;;
    ask)
        "$@" >/dev/null || exit 1 ;;
    *)
        echo "restart-wm: kill, replace or ask, not $how" >&2
        exit 2 ;;
esac
for _ in $(seq 400); do
    now=$(tail -n +2 "$writes" | sed -n 's/.*window id # //p' | tail -n1)
    if [ -n "$now" ] && xprop -id "$now" >/dev/null 2>&1; then exit 0; fi
    sleep 0.05
done
echo "restart-wm: no window manager announced itself after the restart" >&2
exit 1
