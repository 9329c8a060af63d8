# Sourced by the headless compositor sessions (kwin-, sway- and
# mutter-session.sh).

# Reads [--size WxH] [--] COMMAND [ARGS...] into `size` (default 1024x768)
# and the array `command`; without a command, says how to call NAME and ends.
session_arguments() { # NAME ARGS...
    local name=$1
    shift
    size=1024x768
    while [ $# -gt 0 ]; do
        case "$1" in
            --size) size=$2; shift ;;
            --) shift; break ;;
            *) break ;;
        esac
        shift
    done
    [ $# -gt 0 ] || { echo "usage: $name-session.sh [--size WxH] [--] COMMAND..." >&2; exit 2; }
    command=("$@")
}

# Makes `base`, the session's own folder, and at exit stops every PID in
# `pids`, last first (waiting for each, children of this script or not), then
# what the compositor started and left behind, and removes the folder.
session_folder() { # NAME
    base=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-$1.XXXXXX")
    pids=()
    trap session_cleanup EXIT
    trap 'exit 143' TERM INT HUP
}

session_cleanup() {
    local pid i children=()
    # A compositor's own children (XWayland) go with it; these are only in
    # case it crashed.
    for pid in "${pids[@]}"; do
        children+=($(ps -o pid= --ppid "$pid" 2>/dev/null))
    done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    done
    for pid in "${children[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$base"
}
