#!/usr/bin/env bash
# Installs what is missing, builds everything but the benchmarks into ./build-test (or $ZEPHLANE_TEST_BUILD_DIR),
# and runs every test. That folder is the tests' own: they read no debug information and run no benchmark, which
# the build in ./build (scripts/build.sh, scripts/run.sh) keeps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLANE_TEST_BUILD_DIR:-$root/build-test}
"$root/scripts/install-deps.sh"
ZEPHLANE_BUILD_DIR=$build ZEPHLANE_BUILD_BENCH=OFF ZEPHLANE_DEBUG_INFO=OFF "$root/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 300 -j "$(nproc)"
# Each parser of outside input under libFuzzer, briefly: the seeds and whatever a few seconds find.
"$root/scripts/fuzz.sh" "${ZEPHLANE_FUZZ_SECONDS:-5}"
