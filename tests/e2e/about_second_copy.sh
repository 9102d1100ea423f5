#!/usr/bin/env bash
# Two real copies of the program on a virtual desktop with a window manager and a tray. The About button of the
# copy started second ends that copy at once; the first copy runs on, and its About button opens the About box:
# a dialog without any frame from the window manager, transient for the main window and modal. A copy started
# after the first one crashed is the first copy again.
set -euo pipefail
program=$1
. "$(dirname "$0")/../../scripts/virtual-display.sh"
need_programs Xvfb xdotool xprop openbox trayer
start_virtual_desktop --own-folders --window-manager --tray
. "$(dirname "$0")/program_on_desktop.sh"
main_window() { xdotool search --all --onlyvisible --pid "$1" --name 'Zephlane Version Orvex' 2>/dev/null | head -n1; }
shows_main_window() { [ -n "$(main_window "$1")" ]; }
# A shown window of the copy with the About box's outer size, 5985 x 3660 twips.
about_box() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        xdotool getwindowgeometry "$window" | grep -q 'Geometry: 399x244' && { echo "$window"; return 0; }
    done
    return 1
}
# The copy's window in the tray: a shown window of its own other than the main window and the About box.
tray_icon() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [ "$window" = "$(main_window "$1")" ] || xdotool getwindowgeometry "$window" | grep -q 'Geometry: 399x244' ||
            { echo "$window"; return 0; }
    done
    return 1
}
# Clicks into the window at a place given in pixels of its client area, from the pointer's rest away from it.
click_in() {
    timeout 60 xdotool windowactivate --sync "$1" 2>/dev/null || true
    xdotool mousemove 0 899 mousemove --window "$1" "$2" "$3" click 1
}
# The About button: left 5520 and top 240 in the button row at 5520, 1335 x 615; its middle in pixels.
press_about() { click_in "$(main_window "$1")" 412 404; }
start_copy() {
    start
    wait_for shows_main_window "$running" || fail "copy $running showed no window"
    wait_for tray_icon "$running" >/dev/null || fail "copy $running put no icon into the tray"
}

start_copy
first=$running
start_copy
second=$running
[ -e "$XDG_RUNTIME_DIR/zephlane.lock" ] || fail "no lock in the runtime folder"

press_about "$second"
wait_for eval '! kill -0 $second 2>/dev/null' || fail "the second copy did not end when its About button was pressed"
status=0
wait_for_group "$second" || status=$?
[ "$status" = 0 ] || fail "the second copy ended with status $status"
kill -0 "$first" || fail "the first copy ended with the second"
shows_main_window "$first" || fail "the first copy's window went away"
[ -n "$(tray_icon "$first")" ] || fail "the first copy's tray icon went away"
echo "the second copy ended at its About button; the first runs on"

press_about "$first"
box=$(wait_for about_box "$first") || fail "the first copy's About button opened no About box"
kill -0 "$first" || fail "the first copy ended at its About button"
properties=$(xprop -id "$box")
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$properties" || fail "the About box is no dialog"
grep -q "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$(main_window "$first")")" <<<"$properties" ||
    fail "the About box does not belong to the main window: $(grep TRANSIENT <<<"$properties")"
grep -q '_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_MODAL' <<<"$properties" || fail "the About box is not modal"
# Motif hints: flags 2 (decorations given), then no decorations at all.
grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x[0-9a-f]*, 0x0,' <<<"$properties" ||
    fail "the window manager decorates the About box: $(grep MOTIF <<<"$properties")"
# The About box's exit button: 4800, 3120, 1095 x 375 in the client area, inside a border of 3 pixels.
click_in "$box" 359 223
wait_for eval '! about_box $first >/dev/null' || fail "the exit button did not close the About box"
kill -0 "$first" || fail "the first copy ended when its About box closed"
echo "the first copy's About box opened and closed"

kill -KILL "$first"
wait_for_group "$first" || true
start_copy
third=$running
press_about "$third"
wait_for about_box "$third" >/dev/null || fail "a copy started after the first one crashed ended at its About button"
kill -0 "$third" || fail "a copy started after the first one crashed ended"
echo "a crashed copy's lock does not count"
