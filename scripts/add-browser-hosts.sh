#!/usr/bin/env bash
# Lets the user's own Chromium and Firefox start the pop-up blocker's native host from a build tree: writes
# the host manifests of the build in ./build (or $ZEPHLANE_BUILD_DIR) into the user's browser folders. The
# Debian package and `cmake --install` put system-wide ones in place instead. The extension itself is added
# by hand (README, "The pop-up blocker in your browsers").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLANE_BUILD_DIR:-$root/build}
manifests=$build/native-hosts
[ -f "$manifests/chromium/zephlane_popup_host.json" ] || {
    echo "No host manifests in $manifests: build first (scripts/build.sh zephlane zephlane-popup-host)." >&2
    exit 1
}
install_manifest() {
    mkdir -p "$2"
    install -m 0644 "$manifests/$1/zephlane_popup_host.json" "$2/zephlane_popup_host.json"
    echo "$2/zephlane_popup_host.json"
}
install_manifest chromium "${XDG_CONFIG_HOME:-$HOME/.config}/chromium/NativeMessagingHosts"
install_manifest firefox "$HOME/.mozilla/native-messaging-hosts"
