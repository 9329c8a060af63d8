#!/usr/bin/env bash
# plasmashell with its panel at the top of the screen and a plain wallpaper,
# as the other desktops of desktops.sh have them (the checks look for shadows
# against the desktop's colour): the default layout puts the panel at the
# bottom over a photograph, so once plasmashell answers on the bus its
# scripting interface changes both, and again whenever either is back, for
# as long as plasmashell runs (a layout still loading has put the panel back
# after it moved, while the work area still showed it at the top). The
# process is plasmashell itself, so its PID can be killed and waited for.
shell=$$
(
    while kill -0 "$shell" 2>/dev/null; do
        gdbus call --session --dest org.kde.plasmashell --object-path /PlasmaShell \
            --method org.kde.PlasmaShell.evaluateScript \
            'panels().forEach(function (p) { if (p.location != "top") p.location = "top"; });
             desktops().forEach(function (d) {
                 if (d.wallpaperPlugin == "org.kde.color") return;
                 d.wallpaperPlugin = "org.kde.color";
                 d.currentConfigGroup = ["Wallpaper", "org.kde.color", "General"];
                 d.writeConfig("Color", "30,87,120");
             })' >/dev/null 2>&1
        sleep 0.5
    done
) &
exec plasmashell "$@"
