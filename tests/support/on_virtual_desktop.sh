#!/usr/bin/env bash
# Runs a command on a desktop of its own: Xvfb on a free display, a private D-Bus session bus, and as asked a
# window manager and a tray. Everything started here is stopped when the command ends; its status is ours.
#   on_virtual_desktop.sh [--window-manager] [--tray xembed|sni] -- command [arguments...]
# --tray xembed: trayer, hosting XEmbed icons. --tray sni: a StatusNotifierWatcher on the session bus that
# reports a host, so Qt puts its icon on D-Bus; the watcher records the items that register.
set -euo pipefail
window_manager= tray=
while [ $# -gt 0 ]; do
    case $1 in
    --window-manager) window_manager=1 ;;
    --tray) tray=$2; shift ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
needed=(Xvfb dbus-daemon xprop xdotool)
[ -n "$window_manager" ] && needed+=(openbox)
[ "$tray" = xembed ] && needed+=(trayer)
[ "$tray" = sni ] && needed+=(gdbus)
for program in "${needed[@]}"; do
    command -v "$program" >/dev/null || { echo "$program missing"; exit 77; }
done
if [ "$tray" = sni ] && ! /usr/bin/python3 -c 'import dbusmock' 2>/dev/null; then
    echo "python3-dbusmock missing"
    exit 77
fi

. "$(dirname "$0")/../../scripts/virtual-display.sh"
home=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
# Stopped from outside (a test timeout), it still stops what it started.
trap 'exit 143' TERM INT

# Nothing started here writes into the user's own folders.
mkdir -m 700 "$home/runtime"
export XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    XDG_DATA_HOME=$home/data
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY

start_virtual_display
pids+=("$virtual_display_pid")
start_session_bus
pids+=("$session_bus_pid")
export DISPLAY=$virtual_display DBUS_SESSION_BUS_ADDRESS=$session_bus_address QT_QPA_PLATFORM=xcb

if [ -n "$window_manager" ]; then
    start_window_manager
    pids+=("$window_manager_pid")
fi

watcher() {
    gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher "$@" >/dev/null
}
case $tray in
'') ;;
xembed)
    start_tray_host
    pids+=("$tray_host_pid")
    ;;
sni)
    /usr/bin/python3 -m dbusmock org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher >/dev/null 2>&1 &
    pids+=($!)
    gdbus wait --session --timeout 10 org.kde.StatusNotifierWatcher
    watcher -m org.freedesktop.DBus.Mock.AddMethod '' RegisterStatusNotifierItem s '' ''
    watcher -m org.freedesktop.DBus.Mock.AddMethod '' RegisterStatusNotifierHost s '' ''
    watcher -m org.freedesktop.DBus.Mock.AddProperties '' \
        "{'IsStatusNotifierHostRegistered': <true>, 'ProtocolVersion': <0>, 'RegisteredStatusNotifierItems': <@as []>}"
    ;;
*) echo "unknown tray $tray" >&2; exit 2 ;;
esac

# In the background, so that a stop from outside is handled at once.
"$@" &
pids+=($!)
status=0
wait $! || status=$?
exit $status
