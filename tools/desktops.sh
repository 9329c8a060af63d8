#!/usr/bin/env bash
# Runs the desktop checks (tests/forms/tst_desktop.cpp) on every desktop
# that with-display.sh can start, installing each one's Debian packages on
# demand, and prints a Markdown table of the results. Screenshots go to
# build/desktops/. Not part of tools/test.sh: it installs a dozen window
# managers and panels.
#
#   bash tools/desktops.sh [DESKTOP...]     (default: all of them)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
all=(openbox icewm fluxbox xfce lxpanel tint2 polybar fvwm picom xcompmgr xcompmgr-C jwm awesome i3)
[ $# -gt 0 ] && desktops=("$@") || desktops=("${all[@]}")

packages_of() {
    case "$1" in
        openbox) echo openbox trayer ;;
        icewm) echo icewm ;;
        fluxbox) echo fluxbox ;;
        xfce) echo xfwm4 xfce4-panel dbus ;;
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

bash "$root/tools/install-deps.sh" || exit 1
cmake -S "$root" -B "$build" -DKELVO_TESTS=ON >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" --target kelvo-led xwait tst_desktop >/dev/null || exit 1
shots="$build/desktops"
mkdir -p "$shots"

checks=(keysTypedMeanwhileAllArrive splashAtItsSizeCentredWithoutFrame stripInsideTheWorkArea
        stripAtItsSizeWithoutFrame seeThroughWithoutShadow onEveryWorkspace aboveARaisedWindow)
titles=("keys typed meanwhile arrive" "splash exact, centred, no frame" "strip inside the work area"
        "strip exact, no frame" "no shadow" "on workspace 2 (and fvwm's next page)" "above a raised window")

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
    XWAIT="$build/tools/xwait" KELVO_SHOTS="$shots" timeout 180 \
        bash "$root/tools/with-display.sh" --desktop "$d" -- "$build/tests/forms/tst_desktop" >"$log" 2>&1
    row="| $d |"
    for c in "${checks[@]}"; do
        if grep -q "^PASS   : DesktopTest::$c()" "$log"; then
            row+=" yes |"
        elif grep -q "^FAIL!  : DesktopTest::$c()" "$log"; then
            row+=" **no** |"
        else
            row+=" not run |"
        fi
    done
    rows+=("$row")
    echo "$row" >&2
done

echo "$header"
echo "$rule"
printf '%s\n' "${rows[@]}"
