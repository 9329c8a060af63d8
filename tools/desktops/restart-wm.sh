#!/usr/bin/env bash
# Restarts the desktop's window manager as a session does, and returns once
# the new one owns the screen (WM_S0). XWAIT names the xwait helper.
#
#   restart-wm.sh kill COMMAND...      ends KELVO_WM_PID, then starts COMMAND
#   restart-wm.sh replace COMMAND...   starts COMMAND, which takes over (--replace)
#   restart-wm.sh ask COMMAND...       runs COMMAND, which asks the running one to restart
set -u
how=$1
shift
old=$("$XWAIT" --owner WM_S0) || exit 2
case "$how" in
    kill)
        kill "$KELVO_WM_PID" || exit 2
        "$XWAIT" --gone WM_S0 10000 || exit 1
        setsid "$@" >/dev/null 2>&1 </dev/null & ;;
    replace)
        setsid "$@" >/dev/null 2>&1 </dev/null & ;;
    ask)
        "$@" >/dev/null || exit 1 ;;
    *)
        echo "restart-wm: kill, replace or ask, not $how" >&2
        exit 2 ;;
esac
"$XWAIT" WM_S0 20000 "$old"
