#!/usr/bin/env bash
# Starts the real program on a virtual X display with a registry whose stored language is Spanish, reads
# the caption of its window back from the X server, and checks the "/HIDE" switch as the command line
# gives it, before Qt takes its own switches out. The display has a tray, so "/HIDE" hides the window.
set -euo pipefail
program=$1 seed=$2 spanish=$3
. "$(dirname "$0")/../../scripts/virtual-display.sh"
need_programs Xvfb xdotool trayer
start_virtual_desktop --own-folders --tray
. "$(dirname "$0")/program_on_desktop.sh"
"$seed" "$virtual_desktop_home/registry.db" 'HKEY_LOCAL_MACHINE\Software' Language 5

visible_window() { timeout "$1" xdotool search --sync --onlyvisible --name 'Zephlane Version Orvex' 2>/dev/null | head -n1; }

start
window=$(visible_window 30 || true)
[ -n "$window" ] || fail "no window appeared"
caption=$(xdotool getwindowname "$window")
expected="Zephlane Version Orvex - $(sed -n 's/^Pri2=//p' "$spanish")"
echo "caption: $caption"
[ "$caption" = "$expected" ] || fail "expected: $expected"
# Each copy ends before the next starts, so that no window of it is taken for the next one's.
stop

# Qt's own switch after "/HIDE" still makes the argument text differ from "/HIDE".
start /HIDE -reverse
[ -n "$(visible_window 30 || true)" ] || fail "'/HIDE -reverse' hid the window"
stop

# Hidden, the program shows one window only, its icon in the tray, once it has started.
start /HIDE
wait_for eval '[ -n "$(xdotool search --onlyvisible --pid $running 2>/dev/null)" ]' ||
    fail "the hidden program put no icon into the tray"
! xdotool search --onlyvisible --name 'Zephlane Version Orvex' >/dev/null 2>&1 || fail "'/HIDE' showed the window"
kill -0 "$running" || fail "the hidden program ended"
echo "started hidden as asked"
