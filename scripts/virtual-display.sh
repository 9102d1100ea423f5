# Sourced by scripts that need an X display of their own: starts Xvfb on a free display number (the
# server picks it) and sets $virtual_display and $virtual_display_pid.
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
