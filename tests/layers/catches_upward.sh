#!/usr/bin/env bash
# The layer check on a small tree with three upward includes among allowed
# ones (downward, beside the file, up the folders, the system's, generated):
# it reports those three, and fails.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
output=$(bash "$here/layer_includes.sh" "$here/upward/layers.txt" "$here/upward")
status=$?
expected="low/Widget.cpp:2: kelvo_low includes high/Form.h of kelvo_high, a higher layer
low/Widget.h:4: kelvo_low includes mixed/Translator.h of kelvo_mixed, a higher layer
mixed/Reader.cpp:3: kelvo_low includes mixed/Translator.h of kelvo_mixed, a higher layer"
if [[ $status -ne 1 || $(sort <<<"$output") != "$expected" ]]; then
    echo "status $status, output:"
    echo "$output"
    exit 1
fi
