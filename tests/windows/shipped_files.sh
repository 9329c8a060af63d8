#!/usr/bin/env bash
# The check on the shipped files: it catches a build machine's path in a file
# (in ASCII, in UTF-16, and under a folder it was given), and the program
# folder as built passes it.
#   shipped_files.sh CHECK PROGRAM-FOLDER MACHINE-FOLDER...
set -uo pipefail
check=$1 program=$2; shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect() { # expect pass|fail DESCRIPTION FOLDER [MACHINE-FOLDER...]
    local want=$1 what=$2; shift 2
    if bash "$check" "$@" 2>"$work/err"; then got=pass; else got=fail; fi
    if [ "$got" != "$want" ]; then
        echo "FAIL: $what: the check gave $got, not $want"; cat "$work/err"; failures=$((failures + 1))
    else
        echo "ok: $what"; sed 's/^/    /' "$work/err"
    fi
}
case_folder() { mkdir -p "$work/$1/sub"; printf 'MZ\0\0%s\0\0' "$2" > "$work/$1/sub/file.dll"; echo "$work/$1"; }
expect fail "an ASCII path under /tmp" "$(case_folder ascii 'at /tmp/qt-build.x1/src/widgets/qwidget.cpp')"
mkdir -p "$work/utf16"
printf '/home/builder/kelvo/src' | iconv -t UTF-16LE > "$work/utf16/res.bin"
expect fail "a UTF-16 path under /home" "$work/utf16"
expect fail "a path under a given folder" "$(case_folder given 'C-source at /data/src/kelvo/x.cpp')" /data/src/kelvo
expect pass "a relative source path" "$(case_folder relative './qt6-base/src/widgets/qwidget.cpp')"
licence_folder() { mkdir -p "$work/$1/licenses"; printf '%s\n' "$2" > "$work/$1/licenses/copyright.txt"; echo "$work/$1"; }
expect pass "a licence text naming Debian's licence folder" \
    "$(licence_folder debian 'see /usr/share/common-licenses/GPL-3')" /data/src/kelvo
expect fail "a licence text naming a given folder" \
    "$(licence_folder leaked 'built in /data/src/kelvo/build')" /data/src/kelvo
expect pass "the program folder" "$program" "$@"
exit $((failures > 0))
