#!/usr/bin/env bash
# usage: install_test.sh BUILD_FOLDER
# The installed library serves a program through CMake and through pkg-config, and exports none of its helpers.
set -euo pipefail
consumer=$(dirname "$0")/consumer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$1" --prefix "$work/prefix"
library=$(find "$work/prefix" -name libquarnix.so)
export PKG_CONFIG_PATH=${library%/*}/pkgconfig
read -ra flags < <(pkg-config --cflags quarnix)
read -ra libraries < <(pkg-config --libs quarnix)

for header in "$work"/prefix/include/quarnix/*.h; do
    c++ -std=c++17 "${flags[@]}" -fsyntax-only -include "$header" -x c++ /dev/null
done

c++ "${flags[@]}" "$consumer/main.cpp" "${libraries[@]}" -Wl,-rpath,"${library%/*}" -o "$work/by-pkg-config"
"$work/by-pkg-config"

cmake -S "$consumer" -B "$work/by-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix"
cmake --build "$work/by-cmake"
"$work/by-cmake/consumer"

nm -DC --defined-only "$library" >"$work/exports"
! grep -E ' (quarnix|hwy)::| bayer_.*_par_for_' "$work/exports"
