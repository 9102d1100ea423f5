#!/usr/bin/env bash
# Installs what is missing, builds everything but the benchmarks into ./build-test (or $ZEPHLANE_TEST_BUILD_DIR),
# and runs every test. That folder is the tests' own: they read no debug information and run no benchmark, which
# the build in ./build (scripts/build.sh, scripts/run.sh) keeps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLANE_TEST_BUILD_DIR:-$root/build-test}
. "$root/scripts/process-groups.sh"
"$root/scripts/install-deps.sh"

# The fuzzing harnesses build meanwhile, at the lowest priority: on what the build and the tests leave of the
# cores. Their messages show only when they fail.
fuzz_log=$(mktemp)
start_group nice -n 19 "$root/scripts/fuzz.sh" --build >"$fuzz_log" 2>&1
fuzz_build=$!
trap 'stop_groups "$fuzz_build"; rm -f "$fuzz_log"' EXIT

ZEPHLANE_BUILD_DIR=$build ZEPHLANE_BUILD_BENCH=OFF ZEPHLANE_DEBUG_INFO=OFF ZEPHLANE_LINKER=lld "$root/scripts/build.sh"
# Most tests spend their time waiting, for a display, a bus, a browser or a timer: three of them a core keep the
# cores busy.
ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 300 -j "$((3 * $(nproc)))"

if ! wait_for_group "$fuzz_build"; then
    cat "$fuzz_log"
    echo "The fuzzing harnesses could not be built; see the messages above." >&2
    exit 1
fi
# Each parser of outside input under libFuzzer, briefly: the seeds and whatever a few seconds find.
"$root/scripts/fuzz.sh" "${ZEPHLANE_FUZZ_SECONDS:-5}"
