#!/usr/bin/env bash
# Runs ctest for the Windows build, whose tests CTest starts through Wine.
#   ctest-wine.sh BUILD-DIR [ctest args...]
# WINEPREFIX defaults to BUILD-DIR/wine. A persistent wineserver (and the
# services and explorer it starts) is up before ctest and stopped after: when a
# test starts them, they keep its output pipe open and ctest waits for them.
# The explorer started here also hosts the tray, on the DISPLAY given to this
# script, so every test with a display shares it.
set -u
build=$(cd "$1" && pwd); shift
export WINEPREFIX=${WINEPREFIX:-$build/wine}
export WINEDEBUG=${WINEDEBUG:--all}
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1 </dev/null
wineserver -p
wine cmd /c exit >/dev/null 2>&1 </dev/null
ctest --test-dir "$build" --output-on-failure "$@"
rc=$?
wineserver -k
exit $rc
