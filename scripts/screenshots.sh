#!/usr/bin/env bash
# Takes the pictures of the main window for the documentation: the home page in the six languages as
# languages/<file>.png, the optimization page in English as optimization.png, the About box over the home page as
# about.png and the traffic history window, over six weeks of a home's traffic, as history.png, in docs/ or the
# folder given.
# Each is the real program on a virtual display with a window manager, so that the
# caption shows, with its language stored through the registry editor and a few megabytes a second on the loopback
# interface for the connection text and the graph. ZEPHLANE_SHOT_SECONDS (default 40) is how long they run before the
# pictures are taken: one column of the graph per second.
#   scripts/screenshots.sh [folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs}")
seconds=${ZEPHLANE_SHOT_SECONDS:-40}
"$root/scripts/build.sh" zephlane zephlane-regedit usage_seed >/dev/null
program_dir=${ZEPHLANE_BUILD_DIR:-$root/build}/zephlane

. "$root/scripts/virtual-display.sh"
need_programs Xvfb dbus-daemon openbox xdotool xprop xwininfo import
start_virtual_desktop --own-folders --session-bus --window-manager
mkdir -p "$out/languages"

# Between 1 and 6 MB a second (8 to 48 Mbit/s, a download on a home connection today), in a wave, over one
# loopback connection until stopped: the graph scales to it and its tool tip gives the scale.
start_group /usr/bin/python3 - <<'PYTHON'
import math, socket, threading, time
server = socket.create_server(("127.0.0.1", 0))
def drain():
    connection, _ = server.accept()
    while connection.recv(1 << 20):
        pass
threading.Thread(target=drain, daemon=True).start()
client = socket.create_connection(server.getsockname())
chunk = bytes(1 << 16)
start = time.monotonic()
while True:
    rate = 3.5e6 + 2.5e6 * math.sin((time.monotonic() - start) / 3)
    tenth = time.monotonic() + 0.1
    sent = 0
    while sent < rate / 10:
        sent += client.send(chunk)
    time.sleep(max(0.0, tenth - time.monotonic()))
PYTHON
virtual_desktop_pids+=($!)

# Six weeks of a home's traffic for the history window, as the English program keeps it beside its registry.
"$(find "${ZEPHLANE_BUILD_DIR:-$root/build}/tests/e2e" -name usage_seed -type f)" "$virtual_desktop_home/usage.db" \
    eth0 1 $((42 * 24)) 900000000 --like-a-home

# Code and picture name of each language, as the language table numbers them. Each runs on a display of its own,
# all at once, so that the graphs fill together.
languages=(1:english 2:portugues 3:swedish 4:french 5:spanish 6:portugal)
declare -A displays windows
for entry in "${languages[@]}"; do
    code=${entry%%:*} name=${entry#*:}
    start_virtual_display
    virtual_desktop_pids+=("$virtual_display_pid")
    start_window_manager
    virtual_desktop_pids+=("$window_manager_pid")
    displays[$name]=$virtual_display
    registry=$virtual_desktop_home/$name.db
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n"Language"=dword:%08x\n\n' "$code" >"$virtual_desktop_home/$name.reg"
    ZEPHLANE_REGISTRY=$registry "$program_dir/zephlane-regedit" "$virtual_desktop_home/$name.reg" >/dev/null
    DISPLAY=$virtual_display ZEPHLANE_REGISTRY=$registry start_group "$program_dir/zephlane" >"$virtual_desktop_home/$name.log" 2>&1
    virtual_desktop_pids+=($!)
done
for entry in "${languages[@]}"; do
    name=${entry#*:}
    export DISPLAY=${displays[$name]}
    windows[$name]=$(timeout 30 xdotool search --sync --onlyvisible --name 'Zephlane Version Orvex' 2>/dev/null | head -n1 || true)
    [ -n "${windows[$name]}" ] || { echo "no window for $name" >&2; cat "$virtual_desktop_home/$name.log" >&2; exit 1; }
done
sleep "$seconds"
for entry in "${languages[@]}"; do
    name=${entry#*:}
    DISPLAY=${displays[$name]} import -window "${windows[$name]}" -frame "$out/languages/$name.png"
    echo "$out/languages/$name.png"
done

# The optimization button, at the middle of its place in the button row (1/1440 inch, 15 to a pixel).
export DISPLAY=${displays[english]}
xdotool mousemove --window "${windows[english]}" $(((1560 + 1335 / 2) / 15)) $(((5520 + 240 + 615 / 2) / 15)) click 1
sleep 1
import -window "${windows[english]}" -frame "$out/optimization.png"
echo "$out/optimization.png"

# The home button, then the About button; the About box has no frame of its own, so the picture is the main
# window's part of the screen, frame included, with the box over it.
xdotool mousemove --window "${windows[english]}" $(((240 + 1335 / 2) / 15)) $(((5520 + 240 + 615 / 2) / 15)) click 1
xdotool mousemove --window "${windows[english]}" $(((5520 + 1335 / 2) / 15)) $(((5520 + 240 + 615 / 2) / 15)) click 1
sleep 1
read -r left right top bottom < <(xprop -id "${windows[english]}" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
# The window's place on the screen as the X server has it (xdotool's is off by the frame under openbox).
info=$(xwininfo -id "${windows[english]}")
X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info") Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info") HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" +repage \
    "$out/about.png"
echo "$out/about.png"

# The About box closes with Escape; Ctrl+H opens the history window, which is then shown by day.
xdotool key --window "${windows[english]}" Escape
xdotool windowactivate --sync "${windows[english]}" key ctrl+h
history=$(timeout 30 xdotool search --sync --onlyvisible --name '^Traffic history$' 2>/dev/null | head -n1 || true)
[ -n "$history" ] || { echo "no history window" >&2; exit 1; }
sleep 1
import -window "$history" -frame "$out/history.png"
echo "$out/history.png"
