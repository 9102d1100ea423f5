# Sourced by scripts that need an X display of their own. Each function starts one part of a small desktop
# in the background and sets the variables it names; the caller stops the processes it was given.

# Xvfb on a free display number (the server picks it): $virtual_display, $virtual_display_pid.
start_virtual_display() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    virtual_display_pid=$!
    local number
    read -r -t 20 number <"$fifo" || number=
    rm -f "$fifo"
    [ -n "$number" ] || { echo "Xvfb did not start" >&2; return 1; }
    virtual_display=:$number
}

# A D-Bus session bus of its own, so that programs on the virtual display neither start one that writes into
# ~/.dbus nor put their tray icons on another desktop's bus: $session_bus_address, $session_bus_pid.
start_session_bus() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    dbus-daemon --session --nofork --print-address=3 3>"$fifo" >/dev/null 2>&1 &
    session_bus_pid=$!
    read -r -t 20 session_bus_address <"$fifo" || session_bus_address=
    rm -f "$fifo"
    [ -n "$session_bus_address" ] || { echo "dbus-daemon did not start" >&2; return 1; }
}

# A small window manager (openbox) on the virtual display, ready once it has announced itself:
# $window_manager_pid.
start_window_manager() {
    DISPLAY=$virtual_display openbox >/dev/null 2>&1 &
    window_manager_pid=$!
    local try
    for try in $(seq 100); do
        DISPLAY=$virtual_display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$window_manager_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "openbox did not start" >&2
    return 1
}

# A tray (trayer, which hosts XEmbed icons) along the top right of the virtual display: $tray_host_pid.
start_tray_host() {
    DISPLAY=$virtual_display trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
        --transparent false >/dev/null 2>&1 &
    tray_host_pid=$!
    DISPLAY=$virtual_display timeout 10 xdotool search --sync --class trayer >/dev/null 2>&1 ||
        { echo "trayer did not start" >&2; return 1; }
}
