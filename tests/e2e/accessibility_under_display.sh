#!/usr/bin/env bash
# Starts the real program on a virtual X display with an accessibility bus, the stored language French, and
# reads its main window as a screen reader does: a frame named by the caption, whose two buttons with the
# caption "Bot1" carry the descriptions "Desc1" and "Desc2" of the language file.
set -euo pipefail
program=$1 seed=$2 french=$3
here=$(dirname "$0")
. "$here/../../scripts/virtual-display.sh"
need_programs Xvfb dbus-daemon gdbus
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "at-spi2-core missing"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi missing"; exit 77; }
start_virtual_desktop --own-folders --session-bus
"$seed" "$virtual_desktop_home/registry.db" 'HKEY_LOCAL_MACHINE\Software' Language 4

start_group "$launcher" --launch-immediately >/dev/null 2>&1
virtual_desktop_pids+=($!)
gdbus wait --session --timeout 60 org.a11y.Bus

text() { sed -n "s/^$1=//p" "$french"; }
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb ZEPHLANE_REGISTRY="$virtual_desktop_home/registry.db" \
    start_group "$program" >"$virtual_desktop_home/out.log" 2>&1
virtual_desktop_pids+=($!)
/usr/bin/python3 "$here/read_accessible_window.py" "Zephlane Version Orvex - $(text Pri2)" "$(text Bot1)" \
    "$(text Desc1)" "$(text Desc2)" || { cat "$virtual_desktop_home/out.log"; exit 1; }
