#!/usr/bin/env bash
# check_screenshots.sh SOURCE BUILD: runs tools/screenshots.sh on the built
# program (it fails when a window does not come or the program ends badly) and
# checks that each picture shows something: more than the desktop's colour,
# and the dialogs at least at their client size. The pictures kept in docs/
# must be those of such a run, pixel for pixel, and as large as the
# metainfo's screenshots say.
set -euo pipefail
source=$1 build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
bash "$source/tools/with-display.sh" --size 800x480 -- bash "$source/tools/screenshots.sh" "$build" "$out"
for language in english korean; do
    for file in "$out"/screenshot-{splash,strip}.png "$out"/screenshot-{menu,options,about}-$language.png; do
        [ -f "$file" ] || fail "no $file"
        [ "$(identify -format %k "$file")" -gt 8 ] || fail "$file is (nearly) one colour"
    done
    size=$(identify -format '%w %h' "$out/screenshot-options-$language.png")
    w=${size% *} h=${size#* }
    [ "$w" -ge 336 ] && [ "$h" -ge 419 ] || fail "the options dialog is only ${w}x$h"
done
# The two languages differ where texts are translated.
! cmp -s "$out/screenshot-options-english.png" "$out/screenshot-options-korean.png" ||
    fail "the options dialog looks the same in both languages"
for file in "$out"/screenshot-*.png; do
    kept=$source/docs/$(basename "$file")
    [ -f "$kept" ] || fail "docs/ lacks $(basename "$file")"
    # Pixel for pixel: a run draws the same pictures each time, so a kept
    # one that differs no longer shows what the program shows.
    differing=$(compare -metric AE "$kept" "$file" null: 2>&1) || true
    [ "$differing" = 0 ] ||
        fail "docs/$(basename "$file") is not what a run shows now ($differing pixels differ): run tools/screenshots.sh into docs"
done
listed=0
while read -r width height name; do
    [ "$(identify -format '%wx%h' "$source/docs/$name")" = "${width}x$height" ] ||
        fail "the metainfo gives $name as ${width}x$height"
    listed=$((listed + 1))
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\(screenshot-[a-z-]*\.png\)</image>|\1 \2 \3|p' \
         "$source/packaging/metainfo.xml.in")
[ "$listed" -eq "$(ls "$out"/screenshot-*.png | wc -l)" ] || fail "the metainfo lists $listed screenshots"
echo "screenshots check passed"
