# Sourced by the end-to-end scripts that run the real program on a virtual desktop; needs $program and a
# started desktop (scripts/virtual-display.sh).

# Starts the program with the given arguments in the background, in a process group of its own: $running. Its
# registry lives in the desktop's folder; no session bus, so the icon goes to the XEmbed tray and the user's ~/.dbus
# stays untouched.
start() {
    QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
        ZEPHLANE_REGISTRY="$virtual_desktop_home/registry.db" \
        start_group "$program" "$@" >>"$virtual_desktop_home/out.log" 2>&1
    running=$!
    virtual_desktop_pids+=("$running")
}

# Stops the program started last and waits until it, and all it started, have ended.
stop() {
    stop_groups "$running"
}

# Ends the test as failed, with the reason and what the program wrote.
fail() {
    echo "$1"
    cat "$virtual_desktop_home/out.log"
    exit 1
}

# Runs the command until it succeeds, ten times a second for up to a minute; false when it never does.
wait_for() {
    local deadline=$((SECONDS + 60))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}
