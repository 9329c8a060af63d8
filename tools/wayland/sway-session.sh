#!/usr/bin/env bash
# Runs a command in a private headless sway session with XWayland, then stops
# everything it started, by PID.
#
#   sway-session.sh [--size WxH] [--] COMMAND [ARGS...]
#
# sway refuses to run as root, so it runs as the unprivileged user nobody,
# with a runtime folder of its own; the command runs as the caller and sees:
#   WAYLAND_DISPLAY  the absolute path of sway's socket
#   DISPLAY          XWayland's display (wlroots picks the number), which
#                    admits the caller's user (xhost)
#   SWAYSOCK         sway's IPC socket, for swaymsg
#   XDG_RUNTIME_DIR  a private folder of the caller's own
#   KELVO_SWAY_LOG   sway's debug log (layer surfaces are logged there)
#   KELVO_SWAY_PID
# The output is one headless monitor, WxH (default 1024x768), on a plain
# background, with no bar, no window borders and no pointer devices: a test
# brings its own virtual pointer.
set -u
# shellcheck source=session-common.sh
source "$(dirname "$0")/session-common.sh"
session_arguments sway "$@"
command -v sway >/dev/null || { echo "sway-session: sway is not installed" >&2; exit 2; }

user=nobody
group=$(id -gn "$user")
session_folder sway
chmod 755 "$base"
# sway's own runtime folder, and the caller's.
mkdir -m 700 "$base/sway" "$base/caller"
chown "$user:$group" "$base/sway"

# Once sway runs its startup commands, DISPLAY is set for them: they write it
# down and let the caller's user in.
cat >"$base/config" <<EOF
output * resolution $size position 0 0 bg #3050a0 solid_color
xwayland enable
default_border none
default_floating_border none
focus_follows_mouse no
exec sh -c 'xhost +si:localuser:$(id -un) >"$base/sway/xhost.log" 2>&1; echo "\$DISPLAY" >"$base/sway/display"'
EOF
chmod 644 "$base/config"

touch "$base/sway.log" && chown "$user" "$base/sway.log"
setpriv --reuid="$user" --regid="$group" --clear-groups \
    env -i PATH="$PATH" HOME="$base/sway" XDG_RUNTIME_DIR="$base/sway" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -d -c "$base/config" >"$base/sway.log" 2>&1 &
pids+=($!)
export KELVO_SWAY_PID=$!
export KELVO_SWAY_LOG="$base/sway.log"

for _ in $(seq 500); do
    [ -s "$base/sway/display" ] && grep -q 'access control disabled\|being added' "$base/sway/xhost.log" 2>/dev/null && break
    kill -0 "$KELVO_SWAY_PID" 2>/dev/null || break
    sleep 0.02
done
if [ ! -s "$base/sway/display" ]; then
    echo "sway-session: sway did not start:" >&2
    tail -n 30 "$base/sway.log" >&2
    exit 2
fi
socket=$(cd "$base/sway" && ls wayland-* 2>/dev/null | grep -v '\.lock$' | head -n1)
ipc=$(ls "$base/sway"/sway-ipc.*.sock 2>/dev/null | head -n1)
[ -n "$socket" ] && [ -n "$ipc" ] || { echo "sway-session: no sockets in sway's runtime folder" >&2; exit 2; }

export WAYLAND_DISPLAY="$base/sway/$socket"
export SWAYSOCK="$ipc"
export DISPLAY=$(head -n1 "$base/sway/display")
export XDG_RUNTIME_DIR="$base/caller"
export QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS=disabled:

"${command[@]}"
