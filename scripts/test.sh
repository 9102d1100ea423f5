#!/usr/bin/env bash
# Installs what is missing, builds everything but the benchmarks into ./build-test (or $ZEPHLANE_TEST_BUILD_DIR),
# and runs every test. That folder is the tests' own: they read no debug information and run no benchmark, which
# the build in ./build (scripts/build.sh, scripts/run.sh) keeps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLANE_TEST_BUILD_DIR:-$root/build-test}
. "$root/scripts/process-groups.sh"
"$root/scripts/install-deps.sh" build

# Meanwhile, in the background: what only running and testing need is installed, and the fuzzing harnesses build
# at the lowest priority, on what the build and the tests leave of the cores. Their messages show only when they
# fail.
install_log=$(mktemp)
fuzz_log=$(mktemp)
start_group "$root/scripts/install-deps.sh" run test >"$install_log" 2>&1
install=$!
start_group nice -n 19 "$root/scripts/fuzz.sh" --build >"$fuzz_log" 2>&1
fuzz_build=$!
trap 'stop_groups "$install" "$fuzz_build"; rm -f "$install_log" "$fuzz_log"' EXIT
# wait_for <group> <log> <what failed>: waits for the background job to end, and stops when it failed.
wait_for() {
    wait_for_group "$1" && return 0
    cat "$2"
    echo "$3; see the messages above." >&2
    exit 1
}

ZEPHLANE_BUILD_DIR=$build ZEPHLANE_BUILD_BENCH=OFF ZEPHLANE_DEBUG_INFO=OFF ZEPHLANE_LINKER=lld "$root/scripts/build.sh"
wait_for "$install" "$install_log" "The packages to run and test could not be installed"
# Most tests spend their time waiting, for a display, a bus, a browser or a timer: three of them a core keep the
# cores busy. A test that failed is run once more, alone: one that fails again fails the command; one that
# passes then is named, since it depends on the load beside it.
if ! ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 300 -j "$((3 * $(nproc)))"; then
    failed=$(cat "$build/Testing/Temporary/LastTestsFailed.log")
    echo "Running the tests that failed once more, alone:"
    ctest --test-dir "$build" --rerun-failed --output-on-failure --timeout 300
    printf 'WARNING: these tests failed beside the others and passed alone:\n%s\n' "$failed" >&2
fi

wait_for "$fuzz_build" "$fuzz_log" "The fuzzing harnesses could not be built"
# Each parser of outside input under libFuzzer, briefly: the seeds and whatever a few seconds find.
"$root/scripts/fuzz.sh" "${ZEPHLANE_FUZZ_SECONDS:-5}"
