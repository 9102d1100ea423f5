#!/usr/bin/env bash
# Installs the Debian packages Zephlane needs to build, run and test, or those of the groups named: only those
# that are missing.
#   scripts/install-deps.sh [build|run|test]...
set -euo pipefail

# The packages in three groups: to build, to run, to test.
build=(
    cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libsqlite3-dev libudev-dev
    libxcb1-dev libxcb-xfixes0-dev
    # the test build's linker, five times quicker than the default one
    lld
    # the tests' and the benchmarks' frameworks
    googletest libgtest-dev libbenchmark-dev
    # the fuzzing harnesses and the sanitizer build (clang with libFuzzer and the sanitizers' runtimes)
    clang-14 libclang-rt-14-dev
)
run=(
    # the SVG picture plugins, fonts, the desktop's handler for documents and web addresses, and for machines
    # without a display a virtual one with a session bus, a window manager and a tray
    libqt6svg6 qt6-qpa-plugins fonts-dejavu-core xdg-utils file xvfb xauth x11vnc dbus-daemon openbox trayer
    # the administrator's leave for the kernel settings helper (pkexec brings polkitd)
    pkexec
)
test=(
    xdotool x11-utils libglib2.0-bin iproute2
    # the desktop entries against the freedesktop validator
    desktop-file-utils
    # udev's hardware database, which the interface tables must not keep mapped
    udev
    # a private system bus with a mocked logind
    dbus python3-dbusmock
    # the pop-up blocker against real browsers
    chromium firefox-esr
    # the main window as a screen reader reads it, over the accessibility bus
    at-spi2-core python3-pyatspi
    # the libraries' packages for the Debian package's Depends, and the checks it passes
    dpkg-dev lintian
)

groups=("$@")
[ $# -gt 0 ] || groups=(build run test)
packages=()
for group in "${groups[@]}"; do
    case $group in
        build) packages+=("${build[@]}") ;;
        run) packages+=("${run[@]}") ;;
        test) packages+=("${test[@]}") ;;
        *) echo "usage: $0 [build|run|test]..." >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
if ! { "${sudo[@]}" apt-get update -qq && "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
    >"$log" 2>&1; then
    cat "$log"
    echo "Could not install the packages above; see the messages." >&2
    exit 1
fi
rm -f "$log"
