#!/usr/bin/env bash
# Runs a command on a desktop of its own: Xvfb on a free display, a private D-Bus session bus, and as asked a
# window manager and a tray. Everything started here is stopped when the command ends; its status is ours.
#   on_virtual_desktop.sh [--window-manager] [--tray xembed|sni] -- command [arguments...]
# --tray xembed: trayer, hosting XEmbed icons. --tray sni: a StatusNotifierWatcher on the session bus that
# reports a host, so Qt puts its icon on D-Bus; the watcher records the items that register.
# Each process runs in a process group of its own, and the desktop's folder goes only once every one has ended.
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
. "$(dirname "$0")/../../scripts/virtual-display.sh"
needed=(Xvfb dbus-daemon xprop xdotool)
[ -n "$window_manager" ] && needed+=(openbox)
[ "$tray" = xembed ] && needed+=(trayer)
[ "$tray" = sni ] && needed+=(gdbus)
need_programs "${needed[@]}"
if [ "$tray" = sni ] && ! /usr/bin/python3 -c 'import dbusmock' 2>/dev/null; then
    echo "python3-dbusmock missing"
    exit 77
fi

parts=(--own-folders --session-bus)
[ -n "$window_manager" ] && parts+=(--window-manager)
[ "$tray" = xembed ] && parts+=(--tray)
case $tray in '' | xembed | sni) ;; *) echo "unknown tray $tray" >&2; exit 2 ;; esac
start_virtual_desktop "${parts[@]}"

if [ "$tray" = sni ]; then
    start_group /usr/bin/python3 -m dbusmock --session -t "$(dirname "$0")/status_notifier_watcher.py" >/dev/null 2>&1
    virtual_desktop_pids+=($!)
    gdbus wait --session --timeout 60 org.kde.StatusNotifierWatcher
fi

# In the background, so that a stop from outside is handled at once; what it leaves running ends with it.
start_group "$@"
virtual_desktop_pids+=($!)
status=0
wait_for_group $! || status=$?
exit $status
