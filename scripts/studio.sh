#!/usr/bin/env bash
# Builds the tree studio in release mode and starts it; saved trees go to the folder it
# was started from. Arguments are passed on (e.g. --fullscreen).
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVISTRAL_TESTS=OFF -DVISTRAL_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target tree_studio
cd "$here"
exec "$root/build/release/studio/tree_studio" --assets "$root/assets" "$@"
