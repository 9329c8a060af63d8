#!/usr/bin/env bash
# Fails when a shipped file names a folder of the build machine: an absolute
# path under the usual Unix roots, or under one of the folders given (the
# source, build and Qt folders wherever they are), in ASCII or in UTF-16 (the
# strings of Windows resources). The licences folder holds other projects'
# texts as they wrote them, which name Debian's licence folder: only the
# folders given count there.
#   check-shipped.sh FOLDER [MACHINE-FOLDER...]
set -euo pipefail
folder=$1; shift
roots='/(tmp|home|root|opt|usr|work|build|srv|var|mnt|media)/[[:alnum:]._+-]'
patterns=()
for machine in "$@"; do
    patterns+=("$(printf '%s' "${machine%/}/" | sed 's/[][\.*^$+?(){}|]/\\&/g')")
done
given=$(IFS='|'; echo "${patterns[*]}")
found=0
while IFS= read -r -d '' file; do
    case ${file#"$folder"/} in
        licenses/*) [ -n "$given" ] || continue; pattern=$given ;;
        *) pattern=$roots${given:+|$given} ;;
    esac
    hit=$( { strings -a -n 6 "$file"; strings -a -n 6 -e l "$file"; } | grep -E -m1 -- "$pattern" || true)
    if [ -n "$hit" ]; then
        echo "check-shipped: ${file#"$folder"/} names a build machine's folder: $hit" >&2
        found=1
    fi
done < <(find "$folder" -type f -print0)
exit $found
