#!/usr/bin/env bash
# Installs what is missing, builds everything but the benchmarks into ./build-test (or $ZEPHLANE_TEST_BUILD_DIR),
# and runs every test. That folder is the tests' own: they read no debug information and run no benchmark, which
# the build in ./build (scripts/build.sh, scripts/run.sh) keeps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLANE_TEST_BUILD_DIR:-$root/build-test}
. "$root/scripts/process-groups.sh"
"$root/scripts/install-deps.sh" build

# Meanwhile, what only running and testing need is installed, and then the fuzzing harnesses build at the lowest
# priority, on what the build and the tests leave of the cores. The messages show only when something fails.
background_log=$(mktemp)
installed=$(mktemp -u)
start_group bash -c '"$1/scripts/install-deps.sh" run test && touch "$2" && exec nice -n 19 "$1/scripts/fuzz.sh" --build' \
    background "$root" "$installed" >"$background_log" 2>&1
background=$!
trap 'stop_groups "$background"; rm -f "$background_log" "$installed"' EXIT
failed_in_background() {
    wait_for_group "$background" || true
    cat "$background_log"
    echo "$1; see the messages above." >&2
    exit 1
}

ZEPHLANE_BUILD_DIR=$build ZEPHLANE_BUILD_BENCH=OFF ZEPHLANE_DEBUG_INFO=OFF ZEPHLANE_LINKER=lld "$root/scripts/build.sh"
while [ ! -e "$installed" ]; do
    groups_run "$background" || failed_in_background "The packages to run and test could not be installed"
    sleep 0.5
done
# Most tests spend their time waiting, for a display, a bus, a browser or a timer: three of them a core keep the
# cores busy.
ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 300 -j "$((3 * $(nproc)))"

wait_for_group "$background" || failed_in_background "The fuzzing harnesses could not be built"
# Each parser of outside input under libFuzzer, briefly: the seeds and whatever a few seconds find.
"$root/scripts/fuzz.sh" "${ZEPHLANE_FUZZ_SECONDS:-5}"
