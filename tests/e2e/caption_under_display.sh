#!/usr/bin/env bash
# Starts the real program on a virtual X display with a registry whose stored language is Spanish,
# and reads the caption of its window back from the X server.
set -euo pipefail
program=$1 seed=$2 spanish=$3
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }

work=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

"$seed" "$work/registry.db" 'HKEY_LOCAL_MACHINE\Software' Language 5

display=:$((200 + RANDOM % 300))
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# No session bus for this run: keep the user's ~/.dbus untouched.
DISPLAY=$display QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
    XDG_DATA_HOME="$work/data" ZEPHLANE_REGISTRY="$work/registry.db" "$program" >"$work/out.log" 2>&1 &
pids+=($!)

expected="Zephlane Version Orvex - $(sed -n 's/^Pri2=//p' "$spanish")"
window=$(DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --name 'Zephlane Version Orvex' | head -n1)
caption=$(DISPLAY=$display xdotool getwindowname "$window")
echo "caption: $caption"
if [ "$caption" != "$expected" ]; then
    echo "expected: $expected"
    cat "$work/out.log"
    exit 1
fi
