#!/usr/bin/env bash
# Runs a command in a private headless mutter session (GNOME's compositor,
# which offers no layer shell) with XWayland, then stops everything it
# started, by PID.
#
#   mutter-session.sh [--size WxH] [--] COMMAND [ARGS...]
#
# Plain mutter needs no system bus: it gets a private session bus and a
# runtime folder of its own. It starts the command itself once XWayland is
# up, with WAYLAND_DISPLAY and DISPLAY (mutter picks the number) set, and
# ends with it; the command's exit status is this script's. The command also
# sees KELVO_MUTTER_LOG, mutter's output.
set -u
# shellcheck source=session-common.sh
source "$(dirname "$0")/session-common.sh"
session_arguments mutter "$@"
command -v mutter >/dev/null || { echo "mutter-session: mutter is not installed" >&2; exit 2; }

session_folder mutter
mkdir -m 700 "$base/runtime"

export XDG_RUNTIME_DIR="$base/runtime"
{ read -r address; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
[ -n "${bus_pid:-}" ] || { echo "mutter-session: no session bus" >&2; exit 2; }
pids+=("$bus_pid")
export DBUS_SESSION_BUS_ADDRESS="$address"
export KELVO_MUTTER_LOG="$base/mutter.log"
unset DISPLAY WAYLAND_DISPLAY

# The command's own status and output, written where mutter's exit and
# output cannot change them (mutter passes it no other descriptors).
status="$base/status"
mutter --headless --wayland --virtual-monitor "$size" --wayland-display "kelvo-mutter-$$" \
    -- sh -c 'out=$0; "$@" >"$out.out" 2>&1; echo $? >"$out"' "$status" "${command[@]}" \
    >"$KELVO_MUTTER_LOG" 2>&1 &
pids+=($!)
wait "${pids[-1]}"
[ -f "$status.out" ] && cat "$status.out"
if [ ! -s "$status" ]; then
    echo "mutter-session: the command did not run:" >&2
    tail -n 30 "$KELVO_MUTTER_LOG" >&2
    exit 2
fi
exit "$(cat "$status")"
