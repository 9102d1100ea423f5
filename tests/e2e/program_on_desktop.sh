# Sourced by the end-to-end scripts that run the real program on a virtual desktop; needs $program and a
# started desktop (scripts/virtual-display.sh).

# Starts the program with the given arguments in the background: $running. Its registry lives in the
# desktop's folder; no session bus, so the icon goes to the XEmbed tray and the user's ~/.dbus stays untouched.
start() {
    QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
        ZEPHLANE_REGISTRY="$virtual_desktop_home/registry.db" "$program" "$@" >>"$virtual_desktop_home/out.log" 2>&1 &
    running=$!
    virtual_desktop_pids+=("$running")
}

# Ends the test as failed, with the reason and what the program wrote.
fail() {
    echo "$1"
    cat "$virtual_desktop_home/out.log"
    exit 1
}

# Runs the command until it succeeds, ten times a second for up to ten seconds; false when it never does.
wait_for() {
    local try
    for try in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
