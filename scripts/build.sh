#!/usr/bin/env bash
# Configures and builds Zephlane into ./build (or $ZEPHLANE_BUILD_DIR): the given targets, or everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLANE_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEPHLANE_BUILD_TESTS=ON -DZEPHLANE_BUILD_BENCH=ON >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
