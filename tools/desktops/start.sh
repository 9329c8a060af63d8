# Sourced by with-display.sh: start_desktop NAME starts a window manager
# with a panel at the top of the screen that reserves its space, and a tray
# host, each config written into the harness's private folder. Every process
# goes into `pids`, which the harness stops.

spawn() {
    local log=$1
    shift
    "$@" >>"$runtime/$log.log" 2>&1 &
    pids+=($!)
}

# Runs a command until it succeeds, up to TRIES times INTERVAL seconds
# apart; else says what did not happen.
until_true() { # TRIES INTERVAL WHAT COMMAND...
    local tries=$1 interval=$2 what=$3 i
    shift 3
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep "$interval"
    done
    echo "with-display: $what" >&2
    return 1
}

wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# Until the window manager announces itself on the root window.
wait_for_wm() { until_true 200 0.05 "no window manager came up" wm_announced; }

wait_for_tray() {
    "$xwait" _NET_SYSTEM_TRAY_S0 10000
}

# trayer as a dock at the top right, reserving its strip of the screen.
top_trayer() {
    spawn trayer trayer --edge top --align right --widthtype request --height 24 \
        --SetDockType true --SetPartialStrut true
    export KELVO_TRAYER_PID=$!
    wait_for_tray
}

# How a check restarts the window manager as a session would: the command
# in KELVO_WM_RESTART, restart-wm.sh with these arguments.
restart_with() {
    KELVO_WM_RESTART=$(printf '%q ' bash "$here/desktops/restart-wm.sh" "$@")
    export KELVO_WM_RESTART
}

# The window manager just spawned, restarted by ending it and starting it
# again with the same arguments.
restart_by_kill() {
    export KELVO_WM_PID=${pids[-1]}
    restart_with kill "$@"
}

openbox_session() {
    spawn openbox openbox --sm-disable
    export KELVO_WM_PID=$!
    restart_with replace openbox --replace --sm-disable
    "$xwait" WM_S0 10000
}

# xfwm4 on a bus of its own: xfce4-panel keeps its settings in xfconfd,
# which needs one.
xfce_session() {
    mkdir -p "$config/xfce4/xfconf/xfce-perchannel-xml"
    cp /etc/xdg/xfce4/panel/default.xml "$config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"
    session_bus && spawn xfwm4 xfwm4 --compositor=off && wait_for_wm || return 1
    restart_with replace env DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        xfwm4 --replace --compositor=off
}

# A session bus of the harness's own, for the desktop and the command.
session_bus() {
    dbus-daemon --session --fork --print-address=3 --print-pid=4 \
        3>"$runtime/bus" 4>"$runtime/bus.pid" || return 1
    pids+=("$(cat "$runtime/bus.pid")")
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(cat "$runtime/bus")
}

# A panel whose StatusNotifierItem host is ready once the watcher says so.
# KELVO_PANEL_PID and KELVO_PANEL_COMMAND let a check restart it. With
# KELVO_PANEL_LATER set the panel is not started (KELVO_PANEL_PID is empty):
# the check starts it after the program, as at a login where the program's
# autostart entry wins the race.
sni_panel() {
    export KELVO_PANEL_PID='' KELVO_PANEL_COMMAND="$*"
    [ -n "${KELVO_PANEL_LATER:-}" ] && return 0
    spawn panel "$@"
    KELVO_PANEL_PID=$!
    until_true 300 0.1 "no StatusNotifierItem host came up" host_registered
}
host_registered() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
        IsStatusNotifierHostRegistered 2>/dev/null | grep -q true
}

# Plasma as its session starts it on X11: kwin without compositing (no GPU
# here), kded5 with the StatusNotifierWatcher, xembedsniproxy (the XEmbed tray
# that hands its icons on as StatusNotifierItems) unless told "no-proxy", then
# plasmashell, its panel (44 pixels high) moved to the top.
plasma_session() {
    export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    export KELVO_TRAY_BAND=1024x48+0+0
    # Four workspaces, as the other desktops have.
    printf '%s\n' '[Desktops]' Number=4 Rows=1 >"$config/kwinrc"
    session_bus || return 1
    KWIN_COMPOSE=N spawn kwin kwin_x11 && wait_for_wm || return 1
    restart_with replace env KWIN_COMPOSE=N kwin_x11 --replace
    spawn kded kded5
    if [ "${1:-}" != no-proxy ]; then
        spawn xembedsniproxy xembedsniproxy && wait_for_tray || return 1
    fi
    sni_panel bash "$here/desktops/plasma-panel.sh" || return 1
    [ -n "${KELVO_PANEL_LATER:-}" ] && return 0
    until_true 200 0.1 "plasmashell's panel did not move to the top" panel_at_the_top
}
panel_at_the_top() { xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, [1-9]'; }

# GNOME Shell on X11 with the AppIndicator extension, whose watcher and host
# take StatusNotifierItems into the top bar. The shell wants a system bus
# (logind, accounts); a second bus of the harness's own stands in, with none
# of those services on it.
gnome_session() {
    export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=x11 XDG_DATA_HOME=$runtime/data
    session_bus || return 1
    dbus-daemon --session --fork --print-address=3 --print-pid=4 \
        3>"$runtime/system-bus" 4>"$runtime/system-bus.pid" || return 1
    pids+=("$(cat "$runtime/system-bus.pid")")
    export DBUS_SYSTEM_BUS_ADDRESS
    DBUS_SYSTEM_BUS_ADDRESS=$(cat "$runtime/system-bus")
    # Four fixed workspaces, as the other desktops have.
    gsettings set org.gnome.shell disable-user-extensions false &&
        gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']" &&
        gsettings set org.gnome.mutter dynamic-workspaces false &&
        gsettings set org.gnome.desktop.wm.preferences num-workspaces 4 || return 1
    rm -f "$runtime/overview-closed"
    # The shell replaced as a user restarts it, ready once its overview is closed again.
    restart_with ask bash -c 'rm -f "$1/overview-closed" && (setsid bash "$2" >/dev/null 2>&1 </dev/null &) &&
        for _ in $(seq 600); do [ -e "$1/overview-closed" ] && exit 0; sleep 0.1; done; exit 1' \
        - "$runtime" "$here/desktops/gnome-panel.sh"
    sni_panel bash "$here/desktops/gnome-panel.sh" || return 1
    [ -n "${KELVO_PANEL_LATER:-}" ] && return 0
    # As long as gnome-panel.sh tries to close it.
    until_true 600 0.1 "gnome-shell's overview did not close" test -e "$runtime/overview-closed"
}

start_desktop() {
    local config=$runtime/config
    mkdir -p "$config"
    export XDG_CONFIG_HOME=$config
    case "$1" in
    openbox)
        openbox_session && top_trayer ;;
    picom)
        openbox_session && spawn picom picom --shadow --backend xrender && top_trayer ;;
    xcompmgr)
        openbox_session && spawn xcompmgr xcompmgr -c && top_trayer ;;
    xcompmgr-C)
        # Client-side shadows, but none for docks.
        openbox_session && spawn xcompmgr xcompmgr -c -C && top_trayer ;;
    icewm)
        mkdir -p "$config/icewm"
        printf '%s\n' TaskBarAtTop=1 TaskBarShowTray=1 ShowSplash=0 ShowWelcome=0 \
            'WorkspaceNames=" 1 ", " 2 ", " 3 ", " 4 "' >"$config/icewm/preferences"
        # The command may restart it as a session would: the same settings.
        export ICEWM_PRIVCFG=$config/icewm
        spawn icewm icewm
        restart_by_kill icewm
        wait_for_wm && wait_for_tray ;;
    fluxbox)
        mkdir -p "$config/fluxbox"
        printf '%s\n' 'session.screen0.toolbar.placement: TopCenter' \
            'session.screen0.toolbar.tools: workspacename, iconbar, systemtray, clock' \
            'session.screen0.toolbar.widthPercent: 100' 'session.screen0.workspaces: 4' \
            'session.screen0.toolbar.maxOver: false' \
            "session.styleOverlay: $config/fluxbox/overlay" >"$config/fluxbox/init"
        # Leave the root window alone: Xvfb has no wallpaper tool to call.
        echo 'background: none' >"$config/fluxbox/overlay"
        spawn fluxbox fluxbox -rc "$config/fluxbox/init"
        restart_by_kill fluxbox -rc "$config/fluxbox/init"
        wait_for_wm && wait_for_tray ;;
    xfce)
        # The command keeps the bus switched off: the tray is XEmbed's.
        xfce_session && spawn xfce4-panel xfce4-panel --disable-wm-check && wait_for_tray &&
            export DBUS_SESSION_BUS_ADDRESS=disabled: ;;
    xfce-sni)
        # The same panel's tray serves StatusNotifierItems on the bus.
        xfce_session && sni_panel xfce4-panel --disable-wm-check ;;
    lxqt-sni)
        mkdir -p "$config/lxqt"
        printf '%s\n' panels=panel1 '[panel1]' plugins=taskbar,statusnotifier position=Top desktop=0 \
            '[taskbar]' type=taskbar '[statusnotifier]' alignment=Right type=statusnotifier \
            >"$config/lxqt/panel.conf"
        session_bus && openbox_session && sni_panel lxqt-panel ;;
    plasma)
        plasma_session ;;
    plasma-sni)
        # No XEmbed tray: the program's icons are StatusNotifierItems.
        plasma_session no-proxy ;;
    gnome)
        gnome_session ;;
    mate-sni)
        # mate-panel's default layout: a top panel with its notification area.
        session_bus && openbox_session && sni_panel mate-panel ;;
    lxpanel)
        mkdir -p "$config/lxpanel/top/panels"
        printf '%s\n' 'Global {' edge=top align=left widthtype=percent width=100 height=26 \
            setdocktype=1 setpartialstrut=1 '}' 'Plugin {' type=taskbar expand=1 '}' \
            'Plugin {' type=tray '}' >"$config/lxpanel/top/panels/panel"
        openbox_session && spawn lxpanel lxpanel --profile top && wait_for_tray ;;
    tint2)
        printf '%s\n' 'panel_items = TS' 'panel_position = top center horizontal' \
            'panel_size = 100% 30' 'strut_policy = follow_size' 'panel_dock = 0' \
            'wm_menu = 0' 'systray_padding = 0 2 2' >"$config/tint2rc"
        openbox_session && spawn tint2 tint2 -c "$config/tint2rc" && wait_for_tray ;;
    polybar)
        printf '%s\n' '[bar/top]' 'bottom = false' 'width = 100%' 'height = 28' \
            'modules-left = title' 'tray-position = right' 'override-redirect = false' \
            'font-0 = DejaVu Sans:size=10' '[module/title]' 'type = custom/text' \
            'content = desktop' >"$config/polybar.ini"
        openbox_session && spawn polybar polybar -q -c "$config/polybar.ini" top && wait_for_tray ;;
    fvwm)
        # The panels (trayer, the checks' late one) undecorated, as fvwm users style theirs.
        printf '%s\n' 'DesktopSize 2x2' 'EdgeScroll 100 100' 'Style * ClickToFocus' \
            'Style trayer NoTitle, BorderWidth 0, HandleWidth 0, Sticky, StaysOnTop' \
            'Style kelvo-late-panel NoTitle, BorderWidth 0, HandleWidth 0, Sticky, StaysOnTop' \
            'EwmhBaseStruts 0 0 0 0' >"$config/fvwm2rc"
        spawn fvwm fvwm2 -f "$config/fvwm2rc"
        restart_with replace fvwm2 --replace -f "$config/fvwm2rc"
        wait_for_wm && top_trayer ;;
    jwm)
        printf '%s\n' '<?xml version="1.0"?>' '<JWM>' \
            '<Tray x="0" y="0" height="28" autohide="off"><Pager/><TaskList/><Dock/><Clock/></Tray>' \
            '<Desktops width="4" height="1"/>' '<FocusModel>click</FocusModel>' \
            '</JWM>' >"$config/jwmrc"
        spawn jwm jwm -f "$config/jwmrc"
        restart_by_kill jwm -f "$config/jwmrc"
        wait_for_wm && wait_for_tray ;;
    awesome)
        # The packaged configuration: a bar at the top with a tray in it.
        spawn awesome awesome
        restart_by_kill awesome
        wait_for_wm && wait_for_tray ;;
    i3)
        printf '%s\n' '# i3 config file (v4)' 'font pango:DejaVu Sans 9' 'focus_follows_mouse no' \
            'for_window [title="^kelvo-"] floating enable' \
            'bar {' '  position top' '  tray_output screen' '}' \
            >"$config/i3.conf"
        spawn i3 i3 -c "$config/i3.conf"
        restart_with ask i3-msg restart
        wait_for_wm && wait_for_tray ;;
    *)
        echo "with-display: unknown desktop $1" >&2
        return 1 ;;
    esac
}
