#!/usr/bin/env bash
# The real program on a virtual desktop with a window manager and a tray: started with "/HIDE" it shows no
# window, only its tray icon; a left click on the icon brings the window back; minimizing puts it back into
# the tray; closing the window ends the program and takes the icon away. Without a tray, "/HIDE" puts the
# window into the task bar instead.
set -euo pipefail
program=$1
. "$(dirname "$0")/../../scripts/virtual-display.sh"
need_programs Xvfb xdotool xprop openbox trayer
start_virtual_desktop --own-folders --window-manager --tray
. "$(dirname "$0")/program_on_desktop.sh"

main_window() { xdotool search --name 'Zephlane Version Orvex' 2>/dev/null | head -n1; }
shown() { xdotool search --onlyvisible --name 'Zephlane Version Orvex' >/dev/null 2>&1; }
# The program's one viewable window other than the main one: its icon, inside the tray.
tray_icon() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$running" 2>/dev/null); do
        [ "$window" = "$(main_window)" ] || { echo "$window"; return 0; }
    done
    return 1
}
window_state() { xprop -id "$(main_window)" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
click_icon() {
    local icon
    icon=$(tray_icon) || fail "no tray icon"
    xdotool mousemove 0 450 mousemove --window "$icon" 11 11 click "${1:-1}"
}
# The icon's menu once a right click has opened it: the program's viewable window that is neither the main
# window nor the icon.
tray_menu() {
    local window icon
    icon=$1
    for window in $(xdotool search --onlyvisible --pid "$running" 2>/dev/null); do
        [ "$window" = "$(main_window)" ] || [ "$window" = "$icon" ] || { echo "$window"; return 0; }
    done
    return 1
}

start /HIDE
wait_for tray_icon >/dev/null || fail "no tray icon appeared"
! shown || fail "'/HIDE' showed the window"
click_icon
wait_for shown || fail "a left click on the tray icon did not bring the window back"
[ "$(window_state)" = Normal ] || fail "the window came back as '$(window_state)'"
echo "started in the tray, brought back by a click"

xdotool windowminimize "$(main_window)"
wait_for eval '! shown' || fail "minimizing did not hide the window"
[ -z "$(window_state)" ] || fail "the minimized window is '$(window_state)', not withdrawn to the tray"
click_icon
wait_for shown || fail "the window did not come back after minimizing"
echo "minimized into the tray and brought back"

timeout 60 xdotool windowactivate --sync "$(main_window)" key --clearmodifiers alt+F4 ||
    fail "the window could not be activated"
wait_for eval '! kill -0 $running 2>/dev/null' || fail "closing the window did not end the program"
echo "closing the window ended the program"

start /HIDE
wait_for tray_icon >/dev/null || fail "no tray icon appeared"
icon=$(tray_icon)
click_icon 3
menu=$(wait_for tray_menu "$icon") || fail "a right click on the tray icon opened no menu"
eval "$(xdotool getwindowgeometry --shell "$menu")"
# The second of its two entries closes.
xdotool mousemove --window "$menu" $((WIDTH / 2)) $((HEIGHT * 3 / 4)) click 1
wait_for eval '! kill -0 $running 2>/dev/null' || fail "the menu's close entry did not end the program"
status=0
wait "$running" || status=$?
[ $status -eq 0 ] || fail "the program ended with status $status after the menu's close entry"
echo "the tray menu's close entry ended the program"

start /HIDE
wait_for tray_icon >/dev/null || fail "no tray icon appeared"
stop_groups "$tray_host_pid"
wait_for eval '[ "$(window_state)" = Iconic ]' ||
    fail "the tray went away, and the hidden window is '$(window_state)' rather than in the task bar"
echo "the tray went away: the hidden window came back to the task bar"
start_tray_host
virtual_desktop_pids+=("$tray_host_pid")
wait_for tray_icon >/dev/null || fail "the icon did not come back into the new tray"
timeout 60 xdotool windowactivate --sync "$(main_window)" || fail "the window could not be activated"
xdotool windowminimize "$(main_window)"
wait_for eval '! shown' || fail "with the tray back, minimizing did not hide the window"
[ -z "$(window_state)" ] || fail "with the tray back, the minimized window is '$(window_state)'"
click_icon
wait_for shown || fail "a left click on the icon in the new tray did not bring the window back"
echo "a tray that came back took the window again"
stop

stop_groups "$tray_host_pid"
wait_for eval '! tray_is_held' || fail "the tray's selection outlived the tray"
start /HIDE
wait_for eval '[ "$(window_state)" = Iconic ]' || fail "without a tray, '/HIDE' gave a window in state '$(window_state)'"
echo "without a tray, started in the task bar"
