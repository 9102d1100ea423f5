#!/usr/bin/env bash
# Builds the Debian package of Zephlane, zephlane_<version>_<architecture>.deb, from the build in ./build (or
# $ZEPHLANE_BUILD_DIR) into the given folder (build/package by default), and prints the package's path.
# The programs are built first when they are not up to date.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLANE_BUILD_DIR:-$root/build}
out=$(mkdir -p "${1:-$build/package}" && cd "${1:-$build/package}" && pwd)

[ -f "$build/CPackConfig.cmake" ] || "$root/scripts/build.sh" zephlane >&2
cmake --build "$build" --target zephlane zephlane-popup-host zephlane-regedit zephlane-sysctl zl_language_files zl_manual_pages \
    zl_package_changelog >&2
log=$out/cpack.log
if ! cpack --config "$build/CPackConfig.cmake" -B "$out" >"$log" 2>&1; then
    cat "$log" >&2
    echo "The package could not be built; see the messages above." >&2
    exit 1
fi
package=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$log")
rm -rf "$out/_CPack_Packages" "$log"
echo "$package"
