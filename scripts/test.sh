#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
ctest --test-dir "${ZEPHLANE_BUILD_DIR:-$root/build}" --output-on-failure --no-tests=error --timeout 300 -j "$(nproc)"
# Each parser of outside input under libFuzzer, briefly: the seeds and whatever a few seconds find.
"$root/scripts/fuzz.sh" "${ZEPHLANE_FUZZ_SECONDS:-5}"
