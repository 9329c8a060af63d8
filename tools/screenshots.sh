#!/usr/bin/env bash
# On a display made by with-display.sh: runs the program from PROGRAM_FOLDER
# (kelvo-led with its Language folder) once in English and once in Korean,
# each a first start in a folder of its own that takes its language from the
# locale, and uses it as a user does: Caps Lock pressed, a right click on its
# tray icon, the options and the about commands chosen in the menu by keys,
# each dialog closed with Esc; in between, the font size set to 12 in the
# options dialog, so that the strip's letters show. Writes into OUT_FOLDER:
#
#   screenshot-splash.png            the splash banner (twice enlarged)
#   screenshot-strip.png             the whole screen: the strip at the top
#                                    right, Caps Lock on, the tray icons below
#   screenshot-menu-LANGUAGE.png     the tray menu over its icons
#   screenshot-options-LANGUAGE.png  the options dialog as a first start shows it
#   screenshot-about-LANGUAGE.png    the about box
#
# for LANGUAGE english and korean; the splash and the strip have no texts to
# translate, so they come from the English run only. Dialogs are framed by the
# window manager (openbox).
# Each run ends with SIGTERM; the script fails when a window does not come or
# the program ends otherwise.
#
#   screenshots.sh PROGRAM_FOLDER OUT_FOLDER
set -euo pipefail
program_folder=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "screenshots: $*" >&2; exit 1; }

# A desktop colour, so that the strip's see-through white shows as such.
xsetroot -solid '#3a6ea5'

# "X Y W H" of a window, with the frame the window manager gave it.
geometry() {
    local x y w h left=0 right=0 top=0 bottom=0
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF}
        /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    [ -n "$extents" ] && read -r left right top bottom <<<"$extents"
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

# The screen cut to X Y W H, enlarged by ZOOM percent.
shot() {
    local file=$1 x=$2 y=$3 w=$4 h=$5 zoom=${6:-100}
    import -window root -crop "${w}x${h}+${x}+${y}" +repage -filter point -resize "${zoom}%" "$file"
}

# The tray icon of a key (caps-lock, num-lock, scroll-lock), once docked.
tray_icon() {
    local id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --classname "^kelvo-led-$1\$" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.2
    done
    fail "no tray icon for $1"
}

# The program's shown windows that are not in the list given.
new_windows() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vxF -f <(printf '%s\n' "$@") || true
}

# Right-clicks a tray icon; with KEYS, then chooses a command in the menu.
open_menu() {
    local ix iy
    read -r ix iy _ _ < <(geometry "$1")
    xdotool mousemove $((ix + 11)) $((iy + 11)) click 3
    sleep 0.8
    shift
    [ $# -eq 0 ] || xdotool key "$@"
}

# The program's one window shown after the windows given (waits up to 10 s).
window_after() {
    local id
    for _ in $(seq 50); do
        id=$(new_windows "$@" | head -n1)
        [ -n "$id" ] && { sleep 0.8; echo "$id"; return; }
        sleep 0.2
    done
    fail "no window came"
}

# Waits until a window is gone.
window_closed() {
    for _ in $(seq 50); do
        xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
        sleep 0.2
    done
    fail "window $1 did not close"
}

run_language() {
    local language=$1 locale=$2
    local folder=$work/$language
    mkdir -p "$folder"
    cp "$program_folder/kelvo-led" "$folder/"
    cp -r "$program_folder/Language" "$folder/"
    LANG=$locale LC_ALL= LC_MESSAGES= "$folder/kelvo-led" &
    pid=$!

    local splash x y w h
    splash=$(window_after)
    read -r x y w h < <(geometry "$splash")
    [ "$language" = english ] &&
        shot "$out/screenshot-splash.png" $((x - 16)) $((y - 16)) $((w + 32)) $((h + 32)) 200

    local caps before dialog
    caps=$(tray_icon caps-lock)
    sleep 1.5
    mapfile -t before < <(xdotool search --onlyvisible --pid "$pid")

    # The options dialog as a first start shows it; then the font size a
    # screenshot can show, typed into its number field, and OK (Enter).
    open_menu "$caps" Down Down Return
    dialog=$(window_after "${before[@]}")
    read -r x y w h < <(geometry "$dialog")
    shot "$out/screenshot-options-$language.png" "$x" "$y" "$w" "$h"
    read -r x y _ _ < <(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ {x=$NF}
        /Absolute upper-left Y/ {y=$NF} END {print x, y}')
    xdotool mousemove $((x + 8 + 256 + 20)) $((y + 8 + 24 + 11)) click --repeat 3 1
    xdotool key ctrl+a type 12
    xdotool key Return
    window_closed "$dialog"
    # Applying the settings adds the tray icons anew.
    sleep 0.5
    caps=$(tray_icon caps-lock)
    mapfile -t before < <(xdotool search --onlyvisible --pid "$pid")

    xdotool key Caps_Lock
    sleep 0.8
    [ "$language" = english ] && import -window root "$out/screenshot-strip.png"

    open_menu "$caps"
    local menu mx my mw mh ix iy iw ih
    menu=$(window_after "${before[@]}")
    read -r mx my mw mh < <(geometry "$menu")
    read -r ix iy iw ih < <(geometry "$(xdotool search --classname '^panel$' | head -n1)")
    local left=$((mx < ix ? mx : ix)) right=$((mx + mw > ix + iw ? mx + mw : ix + iw))
    local bottom=$((my + mh > iy + ih ? my + mh : iy + ih))
    shot "$out/screenshot-menu-$language.png" $((left - 8)) $((my - 8)) $((right - left + 16)) \
        $((bottom - my + 8))
    xdotool key Escape
    window_closed "$menu"

    open_menu "$caps" Up Up Return
    dialog=$(window_after "${before[@]}")
    read -r x y w h < <(geometry "$dialog")
    shot "$out/screenshot-about-$language.png" "$x" "$y" "$w" "$h"
    xdotool windowactivate --sync "$dialog" key Escape
    window_closed "$dialog"

    # Caps Lock back off for the next run.
    xdotool key Caps_Lock
    kill -TERM "$pid"
    local status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "kelvo-led ($language) ended with status $status"
}

run_language english C.UTF-8
run_language korean ko_KR.UTF-8
echo "screenshots in $out: $(cd "$out" && ls screenshot-*.png | tr '\n' ' ')"
