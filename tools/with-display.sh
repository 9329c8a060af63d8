#!/usr/bin/env bash
# Runs a command on a private virtual X display with a window manager and a
# tray host, then stops everything it started, by PID.
#
#   with-display.sh [--no-wm] [--no-tray] [--size WxH] [--depth N]
#                   [--two-monitors] [--desktop NAME] -- COMMAND [ARGS...]
#
# The command sees DISPLAY, QT_QPA_PLATFORM=xcb, a private XDG_RUNTIME_DIR,
# DBUS_SESSION_BUS_ADDRESS=disabled: (so Qt uses XEmbed tray icons and starts
# no bus daemon), and KELVO_TRAYER_PID / KELVO_WM_PID. XWAIT names the xwait
# helper (default: beside this script in the build tree).
#
# Without --desktop: openbox and trayer at the bottom, reserving nothing.
# --desktop NAME starts another desktop, each with a panel at the top that
# reserves its space: openbox (with trayer), icewm, fluxbox, xfce (xfwm4 and
# xfce4-panel), lxpanel, tint2, polybar (these three on openbox), fvwm (with
# trayer), picom, xcompmgr, xcompmgr-C (compositors with shadows, the last
# sparing docks, on openbox with trayer), jwm, awesome, i3, and six with a
# StatusNotifierItem watcher whose session bus the command is given (instead
# of disabled:): xfce-sni (xfce4-panel), lxqt-sni and mate-sni (lxqt-panel and
# mate-panel on openbox), plasma and plasma-sni (KDE Plasma on kwin, with and
# without xembedsniproxy) and gnome (GNOME Shell with its AppIndicator
# extension), with KELVO_PANEL_PID and KELVO_PANEL_COMMAND (with
# KELVO_PANEL_LATER=1 the panel is not started: the command starts it). The
# command then also sees KELVO_DESKTOP.
# --two-monitors makes the screen 2304x1024 with two monitors: 1024x768 at
# the left, the primary 1280x1024 at the right (KELVO_PRIMARY_MONITOR="x y w h").
# --depth N gives the screen N bits a pixel (default 24; 16 as many VNC
# servers run, 30 for ten bits a channel); the command sees KELVO_DEPTH.
set -u
wm=1 tray=1 size=1024x768 depth=24 desktop= monitors=1
while [ $# -gt 0 ]; do
    case "$1" in
        --no-wm) wm=0 ;;
        --no-tray) tray=0 ;;
        --size) size=$2; shift ;;
        --depth) depth=$2; shift ;;
        --desktop) desktop=$2; shift ;;
        --two-monitors) monitors=2 size=2304x1024 ;;
        --) shift; break ;;
        *) break ;;
    esac
    shift
done
[ $# -gt 0 ] || { echo "usage: $0 [--no-wm] [--no-tray] [--size WxH] [--depth N] -- COMMAND..." >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
xwait=${XWAIT:-$here/../build/tools/xwait}
[ -x "$xwait" ] || { echo "with-display: xwait helper not found at $xwait (build first)" >&2; exit 2; }

runtime=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-display.XXXXXX")
chmod 700 "$runtime"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# -displayfd lets the server pick a free display number itself, race-free
# when several harnesses start at once.
exec {fd}>"$runtime/display"
Xvfb -displayfd "$fd" -screen 0 "${size}x${depth}" -nolisten tcp -noreset >"$runtime/xvfb.log" 2>&1 &
pids+=($!)
exec {fd}>&-
for _ in $(seq 200); do
    [ -s "$runtime/display" ] && break
    kill -0 "${pids[0]}" 2>/dev/null || break
    sleep 0.02
done
[ -s "$runtime/display" ] || { echo "with-display: Xvfb did not start:" >&2; cat "$runtime/xvfb.log" >&2; exit 2; }

export DISPLAY=":$(head -n1 "$runtime/display")"
export KELVO_DEPTH=$depth
export QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS=disabled:
export XDG_RUNTIME_DIR="$runtime"
unset WAYLAND_DISPLAY

if [ "$monitors" = 2 ]; then
    xrandr --setmonitor LEFT 1024/271x768/203+0+0 none >/dev/null &&
        xrandr --setmonitor RIGHT 1280/339x1024/271+1024+0 screen >/dev/null &&
        xrandr --output screen --primary || { echo "with-display: xrandr failed" >&2; exit 2; }
    export KELVO_PRIMARY_MONITOR="1024 0 1280 1024"
fi

if [ -n "$desktop" ]; then
    # shellcheck source=desktops/start.sh
    source "$here/desktops/start.sh" || exit 2
    start_desktop "$desktop" || { echo "with-display: desktop $desktop did not start" >&2; exit 2; }
    export KELVO_DESKTOP=$desktop
else
    if [ "$wm" = 1 ]; then
        openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
        pids+=($!)
        export KELVO_WM_PID=$!
        "$xwait" WM_S0 10000 || exit 2
    fi
    if [ "$tray" = 1 ]; then
        trayer --height 24 --edge bottom --align right --widthtype request >"$runtime/trayer.log" 2>&1 &
        pids+=($!)
        export KELVO_TRAYER_PID=$!
        "$xwait" _NET_SYSTEM_TRAY_S0 10000 || exit 2
    fi
fi

"$@"
