#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer into ./build-sanitize (or
# $ZEPHLANE_SANITIZE_BUILD_DIR) and runs the tests there: any finding fails its test. Arguments go to ctest,
# for example -R RegFile.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLANE_SANITIZE_BUILD_DIR:-$root/build-sanitize}
"$root/scripts/install-deps.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEPHLANE_SANITIZE=ON -DZEPHLANE_BUILD_TESTS=ON -DZEPHLANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
# Qt, fontconfig and the GL libraries keep what they load until the process ends: leaks are not looked for.
# The tests that bound the program's memory read its resident size, so freed memory is not held back in a
# quarantine and goes back to the system soon (a use after free is then caught only until the block is used
# again; for a run that looks for those, set ASAN_OPTIONS without these two and expect those bounds to fail).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:quarantine_size_mb=0:allocator_release_to_os_interval_ms=500}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 600 -j "$(nproc)" "$@"
