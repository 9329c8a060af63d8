#!/usr/bin/env bash
# layer_includes.sh MAP ROOT: fails when a file under ROOT includes a header
# of a higher layer than its own, which static libraries let through when
# the use is inline or header-only. MAP holds "RANK LIBRARY PATH" lines,
# lowest layer first (src/CMakeLists.txt writes it): a file is in the layer
# of the line that names it, else in that of the longest folder ("PATH/")
# it lies in. Includes are read as written: "folder/File.h" and
# <folder/File.h> from ROOT, "File.h" also beside the file; a header found
# in neither (the system's, a generated one) is left out.
set -euo pipefail
map=$1
root=$2

declare -A rank_of library_of
while read -r rank library path; do
    if [[ -z ${rank_of[$path]+set} ]]; then
        rank_of[$path]=$rank
        library_of[$path]=$library
    fi
done <"$map"

# The map's key for a path relative to ROOT, in layer; false for none.
layer_key() {
    local path=$1
    if [[ -n ${rank_of[$path]+set} ]]; then
        key=$path
        return 0
    fi
    while [[ $path == */* ]]; do
        path=${path%/*}
        if [[ -n ${rank_of[$path/]+set} ]]; then
            key=$path/
            return 0
        fi
    done
    return 1
}

cd "$root"
found=0
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
while IFS=: read -r file line text; do
    file=${file#./}
    [[ $text =~ $pattern ]] || continue
    header=${BASH_REMATCH[2]}
    if [[ ! -e $header ]]; then
        [[ ${BASH_REMATCH[1]} == '"' ]] || continue
        header=$(dirname "$file")/$header
        [[ -e $header ]] || continue
        header=$(realpath -m --relative-to=. "$header")
    fi
    layer_key "$file" || continue
    from=$key
    layer_key "$header" || continue
    to=$key
    if ((rank_of[$to] > rank_of[$from])); then
        echo "$file:$line: ${library_of[$from]} includes $header of ${library_of[$to]}, a higher layer"
        found=1
    fi
done < <(grep -rnE --include='*.h' --include='*.cpp' "$pattern" .)
exit $found
