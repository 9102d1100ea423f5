#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zephlane. Arguments go to the program (for example /HIDE).
# Without a display the program runs on a virtual one, served over VNC on this machine only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DZEPHLANE_BUILD_TESTS=OFF -DZEPHLANE_BUILD_BENCH=OFF
program="${ZEPHLANE_BUILD_DIR:-$root/build}/zephlane/zephlane"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$@"
fi

display=:$((90 + RANDOM % 100))
port=${ZEPHLANE_VNC_PORT:-5900}
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp &
xvfb=$!
vnc=
trap 'kill $xvfb ${vnc:-} 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
x11vnc -display "$display" -localhost -rfbport "$port" -forever -nopw -quiet -bg -o /dev/null >/dev/null 2>&1 &&
    vnc=$(pgrep -n -f "x11vnc -display $display") || true

echo "No display found: Zephlane runs on the virtual display $display."
if [ -n "$vnc" ]; then
    echo "To see it, connect a VNC viewer to localhost:$port on this machine"
    echo "(from another machine: ssh -L $port:localhost:$port <this machine>, then view localhost:$port)."
fi
echo "Press Ctrl+C to stop it."
DISPLAY=$display "$program" "$@"
