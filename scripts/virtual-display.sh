# Sourced by scripts that need an X display of their own. start_virtual_desktop sets up a whole one; the
# start_* functions before it start one part each in the background, each in a process group of its own
# (scripts/process-groups.sh), and set the variables they name.
. "$(dirname "${BASH_SOURCE[0]}")/process-groups.sh"

# Xvfb on a free display number (the server picks it): $virtual_display, $virtual_display_pid.
start_virtual_display() {
    local number
    # -noreset: otherwise the server resets whenever its last client leaves (a readiness probe such as xprop),
    # and a client connecting during that reset is refused. The server writes its number once it takes clients.
    start_group_reading_line number Xvfb -displayfd 3 -noreset -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1
    virtual_display_pid=$!
    [ -n "$number" ] || { echo "Xvfb did not start" >&2; return 1; }
    virtual_display=:$number
}

# A D-Bus session bus of its own, so that programs on the virtual display neither start one that writes into
# ~/.dbus nor put their tray icons on another desktop's bus: $session_bus_address, $session_bus_pid.
start_session_bus() {
    # The daemon writes its address once it listens.
    start_group_reading_line session_bus_address dbus-daemon --session --nofork --print-address=3 >/dev/null 2>&1
    session_bus_pid=$!
    [ -n "$session_bus_address" ] || { echo "dbus-daemon did not start" >&2; return 1; }
}

# A small window manager (openbox) on the virtual display, ready once it has announced itself:
# $window_manager_pid.
start_window_manager() {
    local log
    log=$(mktemp)
    DISPLAY=$virtual_display start_group openbox >"$log" 2>&1
    window_manager_pid=$!
    local try
    for try in $(seq 600); do
        DISPLAY=$virtual_display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { rm -f "$log"; return 0; }
        kill -0 "$window_manager_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "openbox did not start: $(cat "$log")" >&2
    rm -f "$log"
    return 1
}

# A tray (trayer, which hosts XEmbed icons) along the top right of the virtual display, ready once it shows and
# holds the tray's selection, which programs look for: $tray_host_pid.
start_tray_host() {
    DISPLAY=$virtual_display start_group trayer --edge top --align right --widthtype request --height 24 \
        --SetDockType true --transparent false >/dev/null 2>&1
    tray_host_pid=$!
    local try
    for try in $(seq 600); do
        DISPLAY=$virtual_display xdotool search --onlyvisible --class trayer >/dev/null 2>&1 &&
            DISPLAY=$virtual_display tray_is_held && return 0
        kill -0 "$tray_host_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "trayer did not start" >&2
    return 1
}

# Whether a tray holds the selection _NET_SYSTEM_TRAY_S0 of $DISPLAY's first screen. Without Python, whether a
# tray shows is all that can be known.
tray_is_held() {
    [ -x /usr/bin/python3 ] || return 0
    /usr/bin/python3 - <<'PYTHON'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x.XOpenDisplay(None)
sys.exit(0 if display and x.XGetSelectionOwner(display, x.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)) else 1)
PYTHON
}

# Ends the script with 77 (skipped) when one of the named programs is missing.
need_programs() {
    local program
    for program; do
        command -v "$program" >/dev/null || { echo "$program missing"; exit 77; }
    done
}

# Every process the desktop below runs; the caller adds its own, and stop_virtual_desktop stops them all.
virtual_desktop_pids=()

# Stops every process of the desktop and of the caller (the whole group of each), waits until none runs, and
# removes the desktop's folder. Called when the script ends; its exit status stays what it was.
stop_virtual_desktop() {
    local status=$?
    set +e
    stop_groups "${virtual_desktop_pids[@]}"
    if [ -n "${virtual_desktop_home:-}" ]; then
        rm -rf "$virtual_desktop_home" || echo "could not remove $virtual_desktop_home" >&2
    fi
    exit $status
}

# A whole desktop: Xvfb, and as asked a session bus, a window manager and a tray, with $DISPLAY (and
# $DBUS_SESSION_BUS_ADDRESS) exported and a fresh folder $virtual_desktop_home for the caller's files.
# --own-folders points the XDG folders into it, so that nothing started writes into the user's own.
# Everything is stopped and the folder removed when the script ends, also when it is stopped from outside
# (a test timeout).
#   start_virtual_desktop [--own-folders] [--session-bus] [--window-manager] [--tray]
start_virtual_desktop() {
    local own_folders= session_bus= window_manager= tray=
    while [ $# -gt 0 ]; do
        case $1 in
        --own-folders) own_folders=1 ;;
        --session-bus) session_bus=1 ;;
        --window-manager) window_manager=1 ;;
        --tray) tray=1 ;;
        *) echo "unknown option $1" >&2; return 2 ;;
        esac
        shift
    done
    virtual_desktop_home=$(mktemp -d)
    trap stop_virtual_desktop EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
    if [ -n "$own_folders" ]; then
        mkdir -m 700 "$virtual_desktop_home/runtime"
        export XDG_RUNTIME_DIR=$virtual_desktop_home/runtime XDG_CONFIG_HOME=$virtual_desktop_home/config \
            XDG_CACHE_HOME=$virtual_desktop_home/cache XDG_DATA_HOME=$virtual_desktop_home/data
        unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY
    fi
    start_virtual_display
    virtual_desktop_pids+=("$virtual_display_pid")
    export DISPLAY=$virtual_display
    if [ -n "$session_bus" ]; then
        start_session_bus
        virtual_desktop_pids+=("$session_bus_pid")
        export DBUS_SESSION_BUS_ADDRESS=$session_bus_address
    fi
    if [ -n "$window_manager" ]; then
        start_window_manager
        virtual_desktop_pids+=("$window_manager_pid")
    fi
    if [ -n "$tray" ]; then
        start_tray_host
        virtual_desktop_pids+=("$tray_host_pid")
    fi
}
