#!/usr/bin/env bash
# usage: host_test.sh QUARNIX_HOST
# The stand-in host converts a sound file, and answers each unsound one with a line and no output.
set -euo pipefail
host=$1
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT

text() {
    printf '%s\n' "iWidth : 192" "iHeight : 56" "wb_rgain : 1824" "wb_grgain : 1024" "wb_bgain : 1524" \
        "pedestal : 64" "input_pack_type : 1" "$@"
}

refuses() {
    local message=$1
    if "$host" out "${@:2}" >said 2>&1 || [[ $(wc -l <said) != 1 || -e out ]] || ! grep -q "$message" said; then
        echo "expected only '$message', got: $(cat said)"
        exit 1
    fi
}

head -c $((240 * 56)) /dev/zero | tr '\0' '\100' >frame.raw
head -c 1000 frame.raw >short.raw
text >sound.txt

refuses "absent.raw: cannot be read" absent.raw sound.txt
refuses "absent.txt: cannot be read" frame.raw absent.txt
refuses "has 1000 bytes, but the frame needs 13440" short.raw sound.txt
text "pedestal : dark" >bad.txt && refuses "not a number" frame.raw bad.txt
text "iHeight" >bad.txt && refuses "no value" frame.raw bad.txt
text "iHeight : 0" >bad.txt && refuses "positive" frame.raw bad.txt
text "iHeight : 40" >bad.txt && refuses "frame refused: .*192 x 56" frame.raw bad.txt
text "pix_order : 1" >bad.txt && refuses "Unsupported Bayer order" frame.raw bad.txt

"$host" out frame.raw sound.txt
[[ $(stat -c %s out/output.raw) == $((192 * 56 * 2)) && -s out/before-after.png ]]
