#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang with AddressSanitizer and UndefinedBehaviorSanitizer) into ./build-fuzz
# (or $ZEPHLANE_FUZZ_BUILD_DIR) and runs each for SECONDS (default 60) from its seeds in tests/fuzz/seeds. New
# inputs go to a corpus folder of their own (kept in the build folder), never into the seeds; a finding stops the
# run with the input that caused it.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     e.g. scripts/fuzz.sh 600 reg_file_fuzzer
#   scripts/fuzz.sh --build [HARNESS...]       builds them and runs none
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLANE_FUZZ_BUILD_DIR:-$root/build-fuzz}
build_only=
if [ "${1:-}" = --build ]; then
    build_only=1
    shift
else
    seconds=${1:-60}
    shift || true
fi
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    harnesses=(reg_file_fuzzer profile_file_fuzzer command_line_fuzzer install_log_fuzzer snmp_counters_fuzzer
        netlink_attributes_fuzzer usage_file_fuzzer native_messaging_fuzzer)
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DZEPHLANE_BUILD_FUZZ=ON -DZEPHLANE_BUILD_TESTS=OFF \
    -DZEPHLANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${harnesses[@]}"
[ -z "$build_only" ] || exit 0

# The registry and profile harnesses write files for each input: on a memory file system that costs little.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# One harness a core at a time: each runs on one.
fuzz() {
    local harness=$1 corpus="$build/corpus/$1" findings="$build/findings/$1" log="$build/$1.log" runs
    mkdir -p "$corpus" "$findings"
    if ! "$build/tests/fuzz/$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "$root/tests/fuzz/seeds/$harness" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "$harness: finding, input kept in $findings" >&2
        return 255 # xargs starts no further harness
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$harness: ${runs:-?} runs in ${seconds} s ($(( ${runs:-0} / seconds )) per second), no finding"
}
export -f fuzz
export root build seconds
printf '%s\n' "${harnesses[@]}" | xargs -P "$(nproc)" -I '{}' bash -c 'fuzz "$1"' fuzz '{}'
