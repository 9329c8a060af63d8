#!/usr/bin/env bash
# Runs a command in a headless KWin Wayland session with XWayland, then stops
# everything it started, by PID.
#
#   kwin-session.sh [--size WxH] -- COMMAND [ARGS...]
#
# KWin gets a private runtime folder, a private session bus and private XDG
# data, config and cache folders; it picks a free Wayland socket name and X
# display itself. The command sees, and the script prints to standard error:
# WAYLAND_DISPLAY, DISPLAY and XAUTHORITY (XWayland's), XDG_RUNTIME_DIR,
# DBUS_SESSION_BUS_ADDRESS, XDG_DATA_HOME (a desktop file put into its
# "applications" folder grants KWin's restricted interfaces to the program it
# names; KWin reads new ones without a restart), XDG_CONFIG_HOME,
# QT_QPA_PLATFORM=xcb and KELVO_KWIN_PID.
# Exits with the command's status; 77 (a skip for ctest) when KWin or
# XWayland is not installed, 2 when the session does not come up.
set -u
# shellcheck source=session-common.sh
source "$(dirname "$0")/session-common.sh"
session_arguments kwin "$@"

for tool in kwin_wayland Xwayland dbus-daemon; do
    command -v "$tool" >/dev/null ||
        { echo "kwin-session: $tool is not installed (bash tools/install-deps.sh installs it)" >&2; exit 77; }
done

session_folder kwin
session=$base
chmod 700 "$session"

mkdir -p "$session/runtime" "$session/data/applications" "$session/config" "$session/cache"
chmod 700 "$session/runtime"
export XDG_RUNTIME_DIR="$session/runtime"
export XDG_DATA_HOME="$session/data" XDG_CONFIG_HOME="$session/config" XDG_CACHE_HOME="$session/cache"

bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
      --address="unix:path=$session/bus") || { echo "kwin-session: dbus-daemon did not start" >&2; exit 2; }
pids+=("$(sed -n 2p <<<"$bus")")
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")

# The installed binary carries a file capability that a container's bounding
# set may lack (exec then fails); a copy carries none.
cp "$(command -v kwin_wayland)" "$session/kwin_wayland"
socket="kelvo-kwin-${session##*.}"
# KWin starts this once XWayland is up, with the display it chose.
reporter="sh -c 'printf \"%s\\n%s\\n\" \"\$DISPLAY\" \"\$XAUTHORITY\" >\"$session/x.tmp\" && mv \"$session/x.tmp\" \"$session/x\"'"
width=${size%x*} height=${size#*x}
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY \
    "$session/kwin_wayland" --virtual --xwayland --socket "$socket" --width "$width" --height "$height" \
    "$reporter" >"$session/kwin.log" 2>&1 &
pids+=($!)
export KELVO_KWIN_PID=$!
for _ in $(seq 600); do
    [ -s "$session/x" ] && break
    kill -0 "$KELVO_KWIN_PID" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$session/x" ]; then
    echo "kwin-session: KWin or XWayland did not start:" >&2
    cat "$session/kwin.log" >&2
    exit 2
fi

export WAYLAND_DISPLAY=$socket
export DISPLAY=$(sed -n 1p "$session/x")
xauthority=$(sed -n 2p "$session/x")
if [ -n "$xauthority" ]; then export XAUTHORITY=$xauthority; else unset XAUTHORITY; fi
export QT_QPA_PLATFORM=xcb
for name in WAYLAND_DISPLAY DISPLAY XAUTHORITY XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS \
            XDG_DATA_HOME XDG_CONFIG_HOME KELVO_KWIN_PID; do
    echo "kwin-session: $name=${!name-}" >&2
done

"${command[@]}"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    echo "kwin-session: the command failed ($status); KWin's log:" >&2
    tail -n 40 "$session/kwin.log" >&2
fi
exit "$status"
