#!/usr/bin/env bash
# plasmashell with its panel at the top of the screen, as the other desktops
# of desktops.sh have theirs: the default layout puts it at the bottom, so
# once plasmashell answers on the bus its scripting interface moves it, again
# until the work area shows it at the top (a layout still loading can put it
# back). The process is plasmashell itself, so its PID can be killed and
# waited for.
(
    for _ in $(seq 60); do
        gdbus call --session --dest org.kde.plasmashell --object-path /PlasmaShell \
            --method org.kde.PlasmaShell.evaluateScript \
            'panels().forEach(function (p) { p.location = "top"; })' >/dev/null 2>&1
        sleep 0.5
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, [1-9]' && exit 0
    done
) &
exec plasmashell "$@"
