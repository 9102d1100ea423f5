#!/usr/bin/env bash
# Configures and builds Zephlane into ./build (or $ZEPHLANE_BUILD_DIR): the given targets, or everything, with
# the benchmarks and debug information unless ZEPHLANE_BUILD_BENCH or ZEPHLANE_DEBUG_INFO say OFF, linked by the
# compiler's default linker unless ZEPHLANE_LINKER names another (gold, lld).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLANE_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPHLANE_BUILD_TESTS=ON \
    -DZEPHLANE_BUILD_BENCH="${ZEPHLANE_BUILD_BENCH:-ON}" -DZEPHLANE_DEBUG_INFO="${ZEPHLANE_DEBUG_INFO:-ON}" \
    -DZEPHLANE_LINKER="${ZEPHLANE_LINKER:-}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
