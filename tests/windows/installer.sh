#!/usr/bin/env bash
# The installer under Wine, on the display in DISPLAY, each case in a Wine
# prefix of its own:
# - silent (/S), for the current user: the program under
#   %LOCALAPPDATA%\Programs, its Start-menu shortcut and Apps & features entry;
#   the installed program starts and shows the native build's splash picture,
#   pixel for pixel; the silent uninstaller removes the program, the shortcut,
#   the entry and the autostart value that names the installed program, and
#   leaves the settings file and an autostart value naming another copy;
# - silent, for all users (/AllUsers), by a user who may not write the
#   program folder once it is installed (nobody, when run as root: Wine
#   checks the Unix rights, which root passes): the settings file goes to
#   the user's %APPDATA%\Kelvo LED, seeded from the program folder's.
#   installer.sh SETUP.EXE SPLASH.PNG
set -euo pipefail
[ -f "$1" ] || { echo "installer: no $1; run cpack in the build folder first" >&2; exit 1; }
setup=$(realpath "$1") splash=$(realpath "$2")
work=$(mktemp -d -t kelvo-setup.XXXXXX)
chmod 0755 "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
check() { if eval "$2"; then ok "$1"; else fail "$1"; fi; }

as_user=()
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    user=nobody
fi
cleanup() {
    [ ! -d "$work/user" ] || WINEPREFIX="$work/user" wineserver -k 2>/dev/null || true
    [ ! -d "$work/machine" ] || "${as_user[@]}" env WINEPREFIX="$work/machine" wineserver -k 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# wine_in PREFIX COMMAND...: a Wine command in the prefix, as the prefix's
# user (Wine names the profile folder after USER).
runner=()
wine_user=$(id -un)
wine_in() {
    local prefix=$1; shift
    "${runner[@]}" env HOME="$work/home" USER="$wine_user" LOGNAME="$wine_user" WINEPREFIX="$prefix" \
        WINEDEBUG=-all LC_ALL=C.UTF-8 "$@"
}
new_prefix() { # new_prefix NAME: made by the current runner's user
    local prefix=$work/$1
    mkdir -p "$prefix"
    [ ${#runner[@]} -eq 0 ] || chown nobody:nogroup "$prefix"
    wine_in "$prefix" wineboot -i >/dev/null 2>&1 </dev/null
    wine_in "$prefix" wineserver -p
    echo "$prefix"
}
registry() { # registry PREFIX KEY VALUE: the value's data, or nothing
    wine_in "$1" wine reg query "$2" /v "$3" 2>/dev/null </dev/null | tr -d '\r' |
        sed -n "s/^ *$3 *REG_[A-Z_]* *//p"
}
uninstall() { # uninstall PREFIX FOLDER [ARGS]: silent; it runs a copy of itself, so wait for it
    local prefix=$1 folder=$2; shift 2
    wine_in "$prefix" wine "$folder/Uninstall.exe" /S "$@" </dev/null >/dev/null 2>&1
    for _ in $(seq 150); do
        # Its last step, the folder itself, follows at once.
        [ ! -e "$folder/Uninstall.exe" ] && sleep 0.5 && return 0
        sleep 0.2
    done
    return 1
}
# The program's folder as Wine names it in Windows form.
windows_path() { echo "C:${1#*/drive_c}" | tr / '\\'; }
stop_program() { # stop_program PREFIX PID: as the session's end would, then wait for it
    wine_in "$1" wine taskkill /im kelvo-led.exe >/dev/null 2>&1 </dev/null || true
    # Wine's loader lives as long as the Windows process.
    for _ in $(seq 100); do
        kill -0 "$2" 2>/dev/null || return 0
        sleep 0.2
    done
    return 1
}
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KelvoLED'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

mkdir -p "$work/home"
[ ${#as_user[@]} -eq 0 ] || chown nobody:nogroup "$work/home"

# --- For the current user ------------------------------------------------
prefix=$(new_prefix user)
status=0
wine_in "$prefix" wine "$setup" /S </dev/null >/dev/null 2>&1 || status=$?
check "silent installation for the current user ends with 0" '[ $status -eq 0 ]'
folder="$prefix/drive_c/users/$wine_user/AppData/Local/Programs/Kelvo LED"
check "the program under %LOCALAPPDATA%\\Programs\\Kelvo LED" \
    '[ -f "$folder/kelvo-led.exe" ] && [ -f "$folder/Language/English.dat" ] && [ -f "$folder/platforms/qwindows.dll" ]'
shortcut="$prefix/drive_c/users/$wine_user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kelvo LED.lnk"
check "a Start-menu shortcut for the current user" '[ -f "$shortcut" ]'
check "an Apps & features entry for the current user" \
    '[ "$(registry "$prefix" "$uninstall_key" DisplayName)" = "Kelvo LED" ]'
check "the entry's uninstaller is the installed one" \
    '[[ "$(registry "$prefix" "$uninstall_key" QuietUninstallString)" == *"Kelvo LED\\Uninstall.exe\" /S"* ]]'

# The installed program, started as the shortcut starts it: its splash.
exe=$(windows_path "$folder/kelvo-led.exe")
wine_in "$prefix" wine "$exe" </dev/null >"$work/home/program-$wine_user.log" 2>&1 &
program=$!
# The splash shows for two seconds, centred on the screen; the first start
# in a new prefix takes a moment.
read -r sw sh < <(identify -format '%w %h\n' "$splash")
differing=none
for _ in $(seq 40); do
    import -window root "$work/screen.png"
    read -r width height < <(identify -format '%w %h\n' "$work/screen.png")
    convert "$work/screen.png" -crop "${sw}x${sh}+$(( (width - sw) / 2 ))+$(( (height - sh) / 2 ))" \
        +repage "$work/shown-splash.png"
    differing=$(compare -metric AE "$work/shown-splash.png" "$splash" null: 2>&1 || true)
    [ "$differing" = 0 ] && break
    sleep 0.2
done
check "the installed program's splash is the native build's picture (differing pixels: $differing)" \
    '[ "$differing" = 0 ]'
[ "$differing" = 0 ] || cp "$work/screen.png" "${KELVO_FAILED_SCREEN:-/dev/null}" 2>/dev/null || true
sleep 3
check "the program ends as at the session's end" 'stop_program "$prefix" "$program"'
check "the program wrote its settings beside itself, where the user may write" '[ -f "$folder/VuderAri.xml" ]'

# Autostart of the installed program (as the options dialog writes it) goes
# with it; that of another copy stays.
for case in installed other; do
    if [ $case = installed ]; then command="\"$exe\""; else command='"D:\portable\kelvo-led.exe"'; fi
    [ -f "$folder/Uninstall.exe" ] || wine_in "$prefix" wine "$setup" /S </dev/null >/dev/null 2>&1
    wine_in "$prefix" wine reg add "$run_key" /v VuderARI /t REG_SZ /d "$command" /f </dev/null >/dev/null 2>&1
    check "silent uninstallation ends ($case autostart)" 'uninstall "$prefix" "$folder"'
    if [ $case = installed ]; then
        check "the autostart value naming the installed program is gone" \
            '[ -z "$(registry "$prefix" "$run_key" VuderARI)" ]'
    else
        check "an autostart value naming another copy stays" \
            '[ "$(registry "$prefix" "$run_key" VuderARI)" = "$command" ]'
    fi
    check "program, language files and libraries removed ($case)" \
        '[ ! -e "$folder/kelvo-led.exe" ] && [ ! -e "$folder/Language" ] && [ ! -e "$folder/platforms" ] && [ ! -e "$folder/Qt6Core.dll" ]'
    check "the shortcut removed ($case)" '[ ! -e "$shortcut" ]'
    check "the Apps & features entry removed ($case)" '[ -z "$(registry "$prefix" "$uninstall_key" DisplayName)" ]'
    check "the user's settings file stays ($case)" '[ -f "$folder/VuderAri.xml" ]'
done

# --- For all users, by a user who may not write the program folder -------
runner=("${as_user[@]}")
wine_user=$user
prefix=$(new_prefix machine)
status=0
wine_in "$prefix" wine "$setup" /S /AllUsers </dev/null >/dev/null 2>&1 || status=$?
check "silent installation for all users ends with 0" '[ $status -eq 0 ]'
folder="$prefix/drive_c/Program Files/Kelvo LED"
check "the program under Program Files" '[ -f "$folder/kelvo-led.exe" ]'
check "a Start-menu shortcut for all users" \
    '[ -f "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvo LED.lnk" ]'
check "an Apps & features entry for all users" \
    '[ "$(registry "$prefix" "${uninstall_key/HKCU/HKLM}" DisplayName)" = "Kelvo LED" ]'
# The administrator's file for every user's first start, then the folders
# closed to the user, as Program Files is. (Wine shows a file without the
# Unix write bit as read-only, an attribute the copy would keep, so the file
# itself stays writable here: the program must still not write it.)
printf '<?xml version="1.0" encoding="iso-8859-1"?>\r\n<Configuration>\r\n  <KelvoLDE>\r\n    <FontSize>17</FontSize>\r\n  </KelvoLDE>\r\n</Configuration>\r\n' \
    > "$folder/VuderAri.xml"
seed_sum=$(md5sum < "$folder/VuderAri.xml")
find "$folder" -type d -exec chmod a-w {} +
exe=$(windows_path "$folder/kelvo-led.exe")
wine_in "$prefix" wine "$exe" </dev/null >"$work/home/program-$wine_user.log" 2>&1 &
program=$!
sleep 4
check "the program ends as at the session's end" 'stop_program "$prefix" "$program"'
settings="$prefix/drive_c/users/$user/AppData/Roaming/Kelvo LED/VuderAri.xml"
check "the settings file in %APPDATA%\\Kelvo LED" '[ -f "$settings" ]'
check "seeded from the program folder's file" 'grep -q "<FontSize>17</FontSize>" "$settings" 2>/dev/null'
check "and saved there by the program" 'grep -q "<Language>" "$settings" 2>/dev/null'
check "the program folder's file unchanged" '[ "$(md5sum < "$folder/VuderAri.xml")" = "$seed_sum" ]'
chmod -R u+w "$folder"
check "silent uninstallation for all users ends" 'uninstall "$prefix" "$folder" /AllUsers'
check "the program removed from Program Files" '[ ! -e "$folder/kelvo-led.exe" ]'
check "the Apps & features entry for all users removed" \
    '[ -z "$(registry "$prefix" "${uninstall_key/HKCU/HKLM}" DisplayName)" ]'
check "the user's settings file stays" '[ -f "$settings" ]'

[ $failures -eq 0 ] || tail -n 20 "$work"/home/program-*.log 2>/dev/null || true
echo "installer: $failures failed"
exit $((failures > 0))
