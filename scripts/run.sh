#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zephlane. Arguments go to the program (for example /HIDE).
# Without a display the program runs on a virtual one with a window manager and a tray, served over VNC on
# this machine only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" zephlane
program="${ZEPHLANE_BUILD_DIR:-$root/build}/zephlane/zephlane"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$@"
fi

. "$root/scripts/virtual-display.sh"
# A bus of its own, so that the tray icon goes to this display's tray and not to another desktop's.
start_virtual_desktop --session-bus --window-manager --tray
port=${ZEPHLANE_VNC_PORT:-5900}
vnc=
start_group x11vnc -display "$DISPLAY" -localhost -rfbport "$port" -forever -nopw -quiet -o /dev/null >/dev/null 2>&1
virtual_desktop_pids+=($!)
# Served once it takes connections; a server that ends (the port is taken) serves nothing.
for _ in $(seq 100); do
    kill -0 "${virtual_desktop_pids[-1]}" 2>/dev/null || break
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        vnc=${virtual_desktop_pids[-1]}
        break
    fi
    sleep 0.1
done

echo "No display found: Zephlane runs on the virtual display $DISPLAY, with its icon in the tray at the top right."
if [ -n "$vnc" ]; then
    echo "To see it, connect a VNC viewer to localhost:$port on this machine"
    echo "(from another machine: ssh -L $port:localhost:$port <this machine>, then view localhost:$port)."
fi
echo "Press Ctrl+C to stop it."
"$program" "$@"
