#!/usr/bin/env bash
# Prints the time from the options command to the options dialog's first
# paint on a virtual display with openbox and trayer: once with this
# machine's fonts, once with a few hundred more bitmap families made for the
# run.
#
#   bench/options/run.sh [BUILD_DIR] [EXTRA_FAMILIES]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
extra=${2:-400}
export XWAIT="$build/tools/xwait"
program="$build/bench/options/bench_options_open"

fonts=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-fonts.XXXXXX")
trap 'rm -rf "$fonts"' EXIT
# One glyph each is enough for the font database to list a family.
for ((i = 1; i <= extra; i++)); do
    cat >"$fonts/family-$i.bdf" <<BDF
STARTFONT 2.1
FONT -Bench-BenchFamily$i-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 6 8 0 -1
STARTPROPERTIES 8
FAMILY_NAME "Bench Family $i"
FOUNDRY "Bench"
WEIGHT_NAME "Medium"
PIXEL_SIZE 8
FONT_ASCENT 7
FONT_DESCENT 1
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 1
STARTCHAR A
ENCODING 65
SWIDTH 750 0
DWIDTH 6 0
BBX 6 8 0 -1
BITMAP
30
48
84
FC
84
84
84
00
ENDCHAR
ENDFONT
BDF
done
cat >"$fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$fonts</dir>
  <!-- Debian rejects bitmap fonts by default; let these through. -->
  <selectfont><acceptfont><pattern>
    <patelt name="foundry"><string>Bench</string></patelt>
  </pattern></acceptfont></selectfont>
  <cachedir>$fonts/cache</cachedir>
</fontconfig>
CONF

echo "== this machine's fonts"
bash "$root/tools/with-display.sh" -- "$program"
echo "== with $extra more bitmap families (font cache built beforehand)"
FONTCONFIG_FILE="$fonts/fonts.conf" fc-cache "$fonts" >/dev/null 2>&1 || true
FONTCONFIG_FILE="$fonts/fonts.conf" bash "$root/tools/with-display.sh" -- "$program"
