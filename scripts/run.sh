#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zephlane. Arguments go to the program (for example /HIDE).
# Without a display the program runs on a virtual one, served over VNC on this machine only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" zephlane
program="${ZEPHLANE_BUILD_DIR:-$root/build}/zephlane/zephlane"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$@"
fi

. "$root/scripts/virtual-display.sh"
start_virtual_display
display=$virtual_display
port=${ZEPHLANE_VNC_PORT:-5900}
vnc=
trap 'kill $virtual_display_pid ${vnc:-} 2>/dev/null || true' EXIT
x11vnc -display "$display" -localhost -rfbport "$port" -forever -nopw -quiet -bg -o /dev/null >/dev/null 2>&1 &&
    vnc=$(pgrep -n -f "x11vnc -display $display") || true

echo "No display found: Zephlane runs on the virtual display $display."
if [ -n "$vnc" ]; then
    echo "To see it, connect a VNC viewer to localhost:$port on this machine"
    echo "(from another machine: ssh -L $port:localhost:$port <this machine>, then view localhost:$port)."
fi
echo "Press Ctrl+C to stop it."
DISPLAY=$display "$program" "$@"
