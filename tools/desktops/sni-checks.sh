#!/usr/bin/env bash
# The built program's tray icons in a real panel with a StatusNotifierItem
# watcher, used as a user would: run by desktops.sh through with-display.sh
# --desktop xfce-sni, lxqt-sni or mate-sni, which give the panel's session
# bus, KELVO_PANEL_PID and KELVO_PANEL_COMMAND. The program docks in the
# panel's XEmbed tray where it has one, else it registers with the watcher:
# prints "tray xembed|sni|none" for the kind it used and "icons N" for how
# many it shows there, then one "check NAME yes|no" line a check. Screenshots go to KELVO_SHOTS.
# Without KELVO_PANEL_PID (KELVO_PANEL_LATER) the login order: the program
# starts first and the panel KELVO_PANEL_DELAY seconds (default 4) later.
# KELVO_TRAY_BAND is the panel's part of the screen (default the top 34 rows).
#
#   sni-checks.sh PROGRAM LANGUAGE_FOLDER
set -u
program=$1 languages=$2
shots=${KELVO_SHOTS:-.}
mkdir -p "$shots"
name=${KELVO_DESKTOP:-sni}
folder=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-sni-checks.XXXXXX")
panel=$KELVO_PANEL_PID program_pid=
band=${KELVO_TRAY_BAND:-1024x34+0+0}
stop() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    # A panel this script restarted is its own to stop; the harness stops the first.
    [ "$panel" != "$KELVO_PANEL_PID" ] && kill "$panel" 2>/dev/null && wait "$panel" 2>/dev/null
    rm -rf "$folder"
}
trap stop EXIT

report() { # NAME, then the command that decides it
    local check=$1
    shift
    if "$@"; then echo "check $check yes"; else echo "check $check no"; fi
}

# Repeats a command for up to ten seconds until it succeeds (the icons
# show when the two-second splash ends).
eventually() {
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

watcher() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null
}

# The watcher's items whose bus connection is the program's process (by
# their unique or well-known service name).
program_items() {
    local count=0 service pid
    for service in $(watcher RegisteredStatusNotifierItems | grep -o "'[^'/]*/" | tr -d "'/"); do
        pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$service" 2>/dev/null | sed -n 's/.*uint32 \([0-9]*\).*/\1/p')
        [ "$pid" = "$program_pid" ] && count=$((count + 1))
    done
    echo "$count"
}

# The program's XEmbed icons: its windows with XEmbed information that the
# tray has taken in (their parent is no longer the root) and shows.
parent_of() { xwininfo -id "$1" -tree 2>/dev/null | awk '/Parent window id:/ { print $4 }'; }
embedded_icons() {
    local count=0 root window
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    for window in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        xprop -id "$window" _XEMBED_INFO 2>/dev/null | grep -q '=' || continue
        [ $(($(parent_of "$window"))) != $((root)) ] && count=$((count + 1))
    done
    echo "$count"
}

# The kind of tray the program's icons are in and how many it shows there
# ("xembed 3", "sni 3"), or "none 0" for none or a mix of both kinds.
tray_icons() {
    local embedded items
    embedded=$(embedded_icons) items=$(program_items)
    if [ "$embedded" -gt 0 ] && [ "$items" = 0 ]; then
        echo "xembed $embedded"
    elif [ "$items" -gt 0 ] && [ "$embedded" = 0 ]; then
        echo "sni $items"
    else
        echo "none 0"
    fi
}
three_icons() { [ "$(tray_icons | cut -d' ' -f2)" = 3 ]; }

# The Caps Lock icon is the one orange picture in the panel's band at the
# top when the key is on: prints its centre, "x y".
orange_centre() {
    import -window root -crop "$band" "$folder/band.png" 2>/dev/null &&
        convert "$folder/band.png" txt:- | awk -F'[ ,:()]+' '
            /^[0-9]/ && $3 >= 230 && $4 > 130 && $4 < 200 && $5 < 90 { x += $1; y += $2; n++ }
            END { if (n >= 20) printf "%d %d\n", x / n, y / n; else exit 1 }'
}
# Found twice at one place: the panel has laid its icons out.
orange() {
    local first
    first=$(orange_centre) && sleep 0.3 && [ "$(orange_centre)" = "$first" ]
}
# The program's icons are in the tray, none of them orange.
no_orange() { [ "$(tray_icons)" != "none 0" ] && ! orange; }

lock_on() { xset q | grep -q "Caps Lock: *on"; }
lock_off() { ! lock_on; }

# The program's menu: a mapped override-redirect window of its own that is
# neither the strip (a dock) nor one of its XEmbed icons.
menu_window() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        xwininfo -id "$window" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DOCK && continue
        xprop -id "$window" _XEMBED_INFO 2>/dev/null | grep -q '=' && continue
        echo "$window"
        return 0
    done
    return 1
}

launch_program() { # LANGUAGE
    rm -rf "${folder:?}/program"
    mkdir -p "$folder/program/Language"
    cp "$program" "$folder/program/kelvo-led"
    cp "$languages"/*.dat "$folder/program/Language/"
    printf '<?xml version="1.0" encoding="iso-8859-1"?>\r\n<Configuration>\r\n  <KelvoLDE>\r\n    <Language>%s</Language>\r\n  </KelvoLDE>\r\n</Configuration>\r\n' \
        "$1" >"$folder/program/VuderAri.xml"
    "$folder/program/kelvo-led" >>"$folder/program.log" 2>&1 &
    program_pid=$!
}
start_program() { # LANGUAGE
    launch_program "$1" && eventually three_icons
}

host_registered() { watcher IsStatusNotifierHostRegistered | grep -q true; }
# Starts the panel and waits (up to 30 seconds: plasmashell is slow) for its host.
start_panel() { # LOG
    # shellcheck disable=SC2086
    $KELVO_PANEL_COMMAND >"$shots/$1.log" 2>&1 &
    panel=$!
    for _ in 1 2 3; do eventually host_registered && return 0; done
    return 1
}
# The program first, the panel a few seconds later.
login_order() {
    launch_program Korea
    sleep "${KELVO_PANEL_DELAY:-4}"
    start_panel "$name-late-panel" && eventually three_icons
}

# A window's geometry: "x y width height".
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width/ { w = $NF } /Height/ { h = $NF } END { print x, y, w, h }'
}

# Right click on the Caps Lock icon; a screenshot either way. Succeeds when
# the program's menu opened at the pointer: its top-left there, or moved only
# as far as the screen's edge and a top panel need.
right_click() { # X Y SHOT
    xdotool mousemove "$1" "$2" click 3
    sleep 1.5
    import -window root "$shots/$3.png"
    local menu x y w h
    menu=$(menu_window) || { xdotool key Escape; return 1; }
    read -r x y w h < <(geometry "$menu")
    [ "$x" -le "$1" ] && [ "$1" -le $((x + w)) ] && [ "$y" -ge "$2" ] && [ "$y" -le $(($2 + 40)) ]
}

# Exit is the menu's last item: the program must end with status 0.
exit_by_mouse() {
    local menu x y w h status
    menu=$(menu_window) || return 1
    read -r x y w h < <(geometry "$menu")
    xdotool mousemove $((x + w / 2)) $((y + h - 8)) click 1
    for _ in $(seq 50); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            wait "$program_pid"
            status=$?
            program_pid=
            return "$status"
        fi
        sleep 0.1
    done
    return 1
}

gone() { ! kill -0 "$1" 2>/dev/null; }
same_tray() { [ "$(tray_icons)" = "$kind 3" ]; }
# A new panel finds the old one by its bus name until the old one has ended.
restart_panel() {
    kill "$panel" && eventually gone "$panel" || return 1
    start_panel "$name-restarted-panel" || return 1
    # All three back in the same kind of tray, and drawn (Caps Lock is on).
    eventually same_tray && eventually orange
}

xset -q >/dev/null || { echo "sni-checks: no display" >&2; exit 2; }
lock_off || xdotool key Caps_Lock
if [ -n "$panel" ]; then
    report three-icons-shown start_program Korea
else
    name=$name-login-order
    report three-icons-shown login_order
fi
# Counted once the icons have settled: a tray that comes up re-adds them.
sleep 1
read -r kind count < <(tray_icons)
echo "tray $kind"
echo "icons $count"
xdotool key Caps_Lock
report picture-follows-the-key eventually orange
read -r x y < <(orange_centre || echo "0 0")
xdotool mousemove "$x" "$y" click 1
report left-click-toggles eventually lock_off
report picture-after-left-click eventually no_orange
# A second click this soon after the first would be a double click, which
# toggles nothing.
sleep 1
xdotool mousemove "$x" "$y" click 1
eventually lock_on
report right-click-opens-the-menu-at-the-pointer right_click "$x" "$y" "$name-right-click-korean"
report exit-by-mouse-ends-the-program exit_by_mouse
xdotool key Escape
[ -n "$program_pid" ] && kill "$program_pid" && wait "$program_pid" 2>/dev/null
program_pid=
# The panel may place the new program's icons elsewhere.
start_program English && eventually orange && read -r x y < <(orange_centre)
right_click "$x" "$y" "$name-right-click-english" || true
xdotool key Escape
report icons-back-after-the-panel-restarts restart_panel
import -window root "$shots/$name-after-restart.png"
