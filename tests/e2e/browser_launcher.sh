#!/usr/bin/env bash
# Starts the browser launcher as a user would (headless here) and checks that the browser answers debugging
# clients on 127.0.0.1 at the chosen port, with a private profile in the program's data folder.
set -euo pipefail
launcher=$1
[ -x /usr/bin/chromium ] || { echo "no Chromium"; exit 77; }
. "$(dirname "$0")/../../scripts/process-groups.sh"

work=$(mktemp -d)
browser=
# The browser's helper processes write into its profile until they end: the folder goes once the whole browser
# (its process group) has ended. Nothing here changes the test's status.
cleanup() {
    local status=$?
    set +e
    [ -z "$browser" ] || stop_groups "$browser"
    rm -rf "$work" || echo "could not remove $work" >&2
    exit $status
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
fail() {
    echo "$1"
    cat "$work/log"
    exit 1
}

# The browser's temporary files (its single-instance socket) go into the test's folder too.
mkdir "$work/tmp"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
TMPDIR="$work/tmp" XDG_DATA_HOME="$work/data" ZEPHLANE_BROWSER=/usr/bin/chromium ZEPHLANE_BROWSER_PORT=$port \
    start_group "$launcher" --headless --no-sandbox --disable-gpu --no-first-run about:blank >"$work/log" 2>&1
browser=$!

# The browser's answer to /json/version, read as far as its length says: a browser keeps the connection open
# after its answer. Nothing when it does not answer.
version_answer() {
    local line length=
    exec 3<>"/dev/tcp/127.0.0.1/$port" || return 0
    printf 'GET /json/version HTTP/1.1\r\nHost: 127.0.0.1:%s\r\n\r\n' "$port" >&3
    while IFS= read -r -t 30 line <&3; do
        line=${line%$'\r'}
        [ -n "$line" ] || break
        [[ $line =~ ^[Cc]ontent-[Ll]ength:\ *([0-9]+)$ ]] && length=${BASH_REMATCH[1]}
    done
    [ -z "$length" ] || timeout 30 head -c "$length" <&3
    exec 3<&-
}

# Asked again until it answers: a browser still starting on a busy machine refuses the connection.
expected="\"webSocketDebuggerUrl\": \"ws://127.0.0.1:$port/devtools/browser/"
answer=
deadline=$((SECONDS + 90))
until grep -q "$expected" <<<"$answer" || [ $SECONDS -ge $deadline ]; do
    sleep 0.1
    answer=$(version_answer 2>/dev/null)
done
grep -q "$expected" <<<"$answer" || fail "no debugging answer on 127.0.0.1:$port: $answer"
[ "$(stat -c %a "$work/data/zephlane/browser")" = 700 ] || fail "the profile folder is not private"
[ -e "$work/data/zephlane/browser/Local State" ] || fail "the browser did not use the profile folder"
echo "browser answers on 127.0.0.1:$port with its profile in $work/data/zephlane/browser"
