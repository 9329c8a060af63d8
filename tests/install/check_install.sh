#!/usr/bin/env bash
# check_install.sh BUILD APP_ID: installs the build into a temporary prefix,
# checks what lands there with the desktop's own validators, and runs the
# installed program as an ordinary user (nobody when run as root): its
# settings must land in that user's config folder, never beside the program.
set -euo pipefail
build=$1 id=$2
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"
for file in bin/kelvo-led share/kelvo-led/Language/Korea.dat share/kelvo-led/Language/English.dat \
            "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/kelvo-led" ] || fail "bin/kelvo-led is not executable"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
# KDE Plasma grants the lock-key interfaces to the program Exec names by its absolute path.
grep -qx "Exec=$prefix/bin/kelvo-led" "$prefix/share/applications/$id.desktop" ||
    fail "the desktop entry's Exec is not the installed program's path"
grep -qx 'X-KDE-Wayland-Interfaces=org_kde_kwin_keystate,org_kde_kwin_fake_input' \
    "$prefix/share/applications/$id.desktop" || fail "the desktop entry grants no lock-key interfaces"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml" || fail "metainfo"

for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kelvo-led.png
    [ -f "$icon" ] || fail "no $size pixel icon"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon has the wrong size"
    # Something drawn: not a wholly transparent picture.
    opaque=$(convert "$icon" -alpha extract -format '%[fx:mean>0.1]' info:)
    [ "$opaque" = 1 ] || fail "$icon is (nearly) empty"
done

# The installed program, run by a user who may not write its folder.
home=$work/home runtime=$work/runtime
mkdir -p "$home" "$runtime"
chmod 0700 "$runtime"
chmod 0755 "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$home" "$runtime"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_user[@]}" env -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 \
    "$prefix/bin/kelvo-led" &
pid=$!
# Past the splash (189x34, two seconds) once its window has the strip's size.
past_splash() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        xwininfo -id "$window" | grep -q 'Width: 189$' || return 0
    done
    return 1
}
for _ in $(seq 100); do
    past_splash && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
past_splash || fail "the installed program showed no strip after its splash"
kill -0 "$pid" 2>/dev/null || fail "the installed program ended early"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the installed program ended with status $status"
settings=$home/.config/kelvo-led/VuderAri.xml
[ -f "$settings" ] || fail "no settings file in the user's config folder"
grep -q '<Language>English</Language>' "$settings" || fail "settings file without the settled language"
[ ! -e "$prefix/bin/VuderAri.xml" ] || fail "the program wrote beside itself"
echo "install check passed"
