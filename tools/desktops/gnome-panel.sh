#!/usr/bin/env bash
# gnome-shell as the window manager and top bar of an X11 session. The shell
# opens its overview as it starts; a user closes it before anything else, so
# it is switched off over the shell's own interface whenever it is up, until
# it has stayed off for two seconds after it first showed (its start-up
# animation can open it again); then the file "overview-closed" in
# XDG_RUNTIME_DIR says so. The process is gnome-shell itself, so its
# PID can be killed and waited for.
overview() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties."$1" org.gnome.Shell OverviewActive "${@:2}" 2>/dev/null
}
(
    shown=0 off=0
    for _ in $(seq 300); do
        if overview Get | grep -q true; then
            shown=1 off=0
            overview Set '<false>' >/dev/null
        elif [ $shown = 1 ] && [ $((off += 1)) -ge 10 ]; then
            touch "$XDG_RUNTIME_DIR/overview-closed"
            exit 0
        fi
        sleep 0.2
    done
) &
exec gnome-shell --x11 --replace "$@"
