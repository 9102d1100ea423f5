# Sourced by the command-line tests: runs the program as a user without a display or session bus, with a home of
# its own below $root, its output in $root/out and $root/err and its exit status in $status; fail reports a case.
without_display() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb HOME="$root/home" \
        XDG_RUNTIME_DIR="$root/run" XDG_DATA_HOME="$root/home/data" XDG_CONFIG_HOME="$root/home/config" \
        "$@" >"$root/out" 2>"$root/err"
    status=$?
}
failed=0
fail() {
    echo "FAIL: $*"
    echo "--- stdout"; cat "$root/out"; echo "--- stderr"; cat "$root/err"
    failed=1
}
