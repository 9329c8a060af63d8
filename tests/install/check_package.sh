#!/usr/bin/env bash
# check_package.sh SOURCE: builds the Debian package twice with tools/package.sh
# (which fails on any lintian tag, informational and pedantic ones included,
# that the package does not override), in two build folders of different names
# with one SOURCE_DATE_EPOCH, and checks that both give the same bytes, that
# the package's version and changelog come from the project's version, what it
# holds, and that hardening-check finds every protection in its binary. A
# rebuild as the next Debian revision then checks the revision's way into the
# package.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export SOURCE_DATE_EPOCH=1797937200 # 2026-12-22 11:00 UTC
version=$(sed -n 's/^project(KelvoLED VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || fail "no version in project()"
revision=1
start=$(date +%s)
for build in first second-build; do
    bash "$source/tools/package.sh" "$revision" "$work/$build" >"$work/$build.log" 2>&1 ||
        fail "tools/package.sh in $build: $(tail -n 30 "$work/$build.log")"
done
echo "two package builds with lintian: $(( $(date +%s) - start )) s"
deb=$work/first/kelvo-led_${version}-${revision}_amd64.deb
[ -f "$deb" ] || fail "no $deb: $(ls "$work/first")"
cmp "$deb" "$work/second-build/$(basename "$deb")" || fail "two builds of the same source differ"

[ "$(dpkg-deb --field "$deb" Version)" = "$version-$revision" ] || fail "version $(dpkg-deb --field "$deb" Version)"
root=$work/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/kelvo-led
for file in usr/bin/kelvo-led usr/share/man/man1/kelvo-led.1.gz usr/share/lintian/overrides/kelvo-led \
            usr/share/doc/kelvo-led/copyright usr/share/doc/kelvo-led/changelog.Debian.gz; do
    [ -f "$root/$file" ] || fail "$file is not in the package"
done
first_line="kelvo-led ($version-$revision) unstable; urgency=medium"
[ "$(zcat "$doc/changelog.Debian.gz" | head -n1)" = "$first_line" ] || fail "changelog: $(zcat "$doc/changelog.Debian.gz" | head -n1)"
zcat "$doc/changelog.Debian.gz" | grep -qF "  $(date -u -R -d "@$SOURCE_DATE_EPOCH")" || fail "changelog not dated by SOURCE_DATE_EPOCH"
zcat "$root/usr/share/man/man1/kelvo-led.1.gz" | grep -qF "\"Kelvo LED $version\"" || fail "manual page without the version"
grep -q '^License: MIT$' "$doc/copyright" || fail "copyright without the MIT licence"
grep -q '<project_license>MIT</project_license>' "$root"/usr/share/metainfo/*.metainfo.xml || fail "metainfo licence"

# Every protection; stack clash protection leaves a probe loop only in
# functions with frames of many pages, which the program may lack, so there
# the compiler's record of its options in the unstripped build decides.
report=$(hardening-check "$root/usr/bin/kelvo-led") || fail "hardening-check: $report"
echo "$report"
while IFS= read -r line; do
    case $line in
        *": yes"*) ;;
        " Stack clash protection: unknown"*)
            producers=$(readelf --debug-dump=info "$work/first/kelvo-led" | grep DW_AT_producer)
            [ -n "$producers" ] || fail "no compiler records in the unstripped build"
            ! grep -v -- -fstack-clash-protection <<<"$producers" >/dev/null ||
                fail "a unit compiled without -fstack-clash-protection" ;;
        *) fail "hardening-check: $line" ;;
    esac
done < <(tail -n +2 <<<"$report")

# The next revision: its own version and changelog, lintian clean without the
# first revision's override.
bash "$source/tools/package.sh" 2 "$work/first" >"$work/revision.log" 2>&1 ||
    fail "tools/package.sh 2: $(tail -n 30 "$work/revision.log")"
next=$work/first/kelvo-led_${version}-2_amd64.deb
[ "$(dpkg-deb --field "$next" Version)" = "$version-2" ] || fail "next revision's version"
dpkg-deb --fsys-tarfile "$next" | tar -xOf - ./usr/share/doc/kelvo-led/changelog.Debian.gz | zcat |
    head -n1 | grep -qxF "kelvo-led ($version-2) unstable; urgency=medium" || fail "next revision's changelog"
echo "package check passed: $deb, $next"
