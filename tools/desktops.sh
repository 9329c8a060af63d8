#!/usr/bin/env bash
# Runs the desktop checks (tests/forms/tst_desktop.cpp) on every desktop
# that with-display.sh can start, installing each one's Debian packages on
# demand, and prints a Markdown table of the results (the window manager
# restarted as a session restarts it: tools/desktops/start.sh says how for
# each desktop). Screenshots go to
# build/desktops/. On xfce-sni, lxqt-sni, mate-sni, plasma, plasma-sni and gnome the
# program is given the panel's session bus, and tools/desktops/sni-checks.sh
# also clicks its tray icons there (in the panel's XEmbed tray where it has
# one): a second table; then once more with the program started a few seconds
# before the panel, as at a login: a third. Not part of tools/test.sh: it
# installs a dozen window managers and panels, Plasma and GNOME Shell among them.
#
#   bash tools/desktops.sh [DESKTOP...]     (default: all of them)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
all=(openbox icewm fluxbox xfce lxpanel tint2 polybar fvwm picom xcompmgr xcompmgr-C jwm awesome i3 xfce-sni lxqt-sni mate-sni
     plasma plasma-sni gnome)
sni=" xfce-sni lxqt-sni mate-sni plasma plasma-sni gnome "
[ $# -gt 0 ] && desktops=("$@") || desktops=("${all[@]}")

packages_of() {
    case "$1" in
        openbox) echo openbox trayer ;;
        icewm) echo icewm ;;
        fluxbox) echo fluxbox ;;
        xfce) echo xfwm4 xfce4-panel dbus ;;
        xfce-sni) echo xfwm4 xfce4-panel dbus libglib2.0-bin ;;
        lxqt-sni) echo openbox lxqt-panel dbus libglib2.0-bin ;;
        mate-sni) echo openbox mate-panel dbus libglib2.0-bin ;;
        plasma | plasma-sni) echo kwin-x11 plasma-workspace plasma-desktop dbus libglib2.0-bin ;;
        gnome) echo gnome-shell gnome-shell-extension-appindicator dbus libglib2.0-bin ;;
        lxpanel) echo openbox lxpanel ;;
        tint2) echo openbox tint2 ;;
        polybar) echo openbox polybar fonts-dejavu-core ;;
        fvwm) echo fvwm trayer ;;
        picom) echo openbox picom trayer ;;
        xcompmgr | xcompmgr-C) echo openbox xcompmgr trayer ;;
        jwm) echo jwm ;;
        awesome) echo awesome ;;
        i3) echo i3-wm ;;
    esac
}

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
}

# A table row from a log: DESKTOP LOG PASSED FAILED CHECK..., where PASSED
# and FAILED are the log's line patterns with %s for the check's name.
result_row() {
    local row="| $1 |" log=$2 passed=$3 failed=$4 c
    shift 4
    for c in "$@"; do
        # shellcheck disable=SC2059
        if grep -q "$(printf "$passed" "$c")" "$log"; then
            row+=" yes |"
        elif grep -q "$(printf "$failed" "$c")" "$log"; then
            row+=" **no** |"
        else
            row+=" not run |"
        fi
    done
    echo "$row"
}

bash "$root/tools/install-deps.sh" || exit 1
cmake -S "$root" -B "$build" -DKELVO_TESTS=ON >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" --target kelvo-led xwait tst_desktop >/dev/null || exit 1
shots="$build/desktops"
mkdir -p "$shots"

checks=(keysTypedMeanwhileAllArrive splashAtItsSizeCentredWithoutFrame stripInsideTheWorkArea
        stripAtItsSizeWithoutFrame seeThroughWithoutShadow onEveryWorkspace aboveARaisedWindow
        aboveARaisedWindowAfterTheWindowManagerRestarts followsALatePanel)
titles=("keys typed meanwhile arrive" "splash exact, centred, no frame" "strip inside the work area"
        "strip exact, no frame" "no shadow" "on workspace 2 (and fvwm's next page)" "above a raised window"
        "above a raised window after the window manager restarts" "follows a panel come later")

sni_checks=(three-icons-shown picture-follows-the-key left-click-toggles
            picture-after-left-click right-click-opens-the-menu-at-the-pointer exit-by-mouse-ends-the-program
            icons-back-after-the-panel-restarts)
sni_header="| desktop | tray used |"
sni_rule="|---|---|"
for c in "${sni_checks[@]}"; do sni_header+=" ${c//-/ } |"; sni_rule+="---|"; done
sni_rows=() login_rows=()

header="| desktop |"
rule="|---|"
for t in "${titles[@]}"; do header+=" $t |"; rule+="---|"; done
rows=()
for d in "${desktops[@]}"; do
    # shellcheck disable=SC2046
    if ! install_missing $(packages_of "$d"); then
        rows+=("| $d | packages could not be installed |")
        continue
    fi
    log="$shots/$d.log"
    XWAIT="$build/tools/xwait" KELVO_SHOTS="$shots" timeout 300 \
        bash "$root/tools/with-display.sh" --desktop "$d" -- "$build/tests/forms/tst_desktop" >"$log" 2>&1
    row=$(result_row "$d" "$log" '^PASS   : DesktopTest::%s()' '^FAIL!  : DesktopTest::%s()' "${checks[@]}")
    rows+=("$row")
    echo "$row" >&2
    [[ $sni == *" $d "* ]] || continue
    # Each run of the checks gives a row: the panel first, then the login order.
    for order in panel-first program-first; do
        log="$shots/$d-sni.log" later=
        [ $order = program-first ] && log="$shots/$d-login-order.log" later=1
        KELVO_PANEL_LATER=$later KELVO_SHOTS="$shots" timeout 300 bash "$root/tools/with-display.sh" --desktop "$d" -- \
            bash "$root/tools/desktops/sni-checks.sh" "$build/kelvo-led" "$build/Language" >"$log" 2>&1
        tray=$(sed -n 's/^tray //p' "$log") count=$(sed -n 's/^icons //p' "$log")
        [ "${tray:-none}" != none ] && [ "$count" != 3 ] && tray+=" ($count shown)"
        row=$(result_row "$d | ${tray:-not run}" "$log" '^check %s yes' '^check %s no' "${sni_checks[@]}")
        if [ $order = panel-first ]; then sni_rows+=("$row"); else login_rows+=("$row"); fi
        echo "$row" >&2
    done
done

echo "$header"
echo "$rule"
printf '%s\n' "${rows[@]}"
if [ ${#sni_rows[@]} -gt 0 ]; then
    echo
    echo "$sni_header"
    echo "$sni_rule"
    printf '%s\n' "${sni_rows[@]}"
    echo
    echo "The program started before the panel:"
    echo
    echo "$sni_header"
    echo "$sni_rule"
    printf '%s\n' "${login_rows[@]}"
fi
