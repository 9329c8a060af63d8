#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its display harness
# need. Run as root on Debian 12; does nothing when all are there already.
set -euo pipefail
packages=(
    cmake g++ make pkg-config
    qt6-base-dev libx11-dev libxtst-dev libxcb1-dev libxcb-shape0-dev libxcb-xkb-dev libsm-dev libxdamage-dev libxext-dev libxcomposite-dev
    xvfb xauth openbox trayer xdotool x11-utils x11-xserver-utils icewm xterm xcompmgr
    imagemagick fonts-nanum fonts-dejavu-core fonts-liberation2 fonts-comic-neue libxml2-utils procps xdg-utils
    desktop-file-utils libglib2.0-bin appstream dbus-daemon at-spi2-core qt6-base-private-dev python3-pyatspi
    dpkg-dev lintian devscripts dex
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    ninja-build wine wine64 nsis
    libwayland-dev plasma-wayland-protocols kwin-wayland xwayland weston sway grim
    # xdg-shell, which the layer shell's popups name; the sway session's background.
    wayland-protocols swaybg
    # GNOME's compositor, headless: a Wayland session without a layer shell.
    mutter
    # A window manager that frames the panels and publishes no work area.
    i3-wm
    # The GTK 3 platform theme GNOME and Xfce sessions load, for the dialogs' key tests.
    qt6-gtk-platformtheme
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]}; run as root to install them" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}"
