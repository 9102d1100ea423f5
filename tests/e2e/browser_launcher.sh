#!/usr/bin/env bash
# Starts the browser launcher as a user would (headless here) and checks that the browser answers debugging
# clients on 127.0.0.1 at the chosen port, with a private profile in the program's data folder.
set -euo pipefail
launcher=$1
[ -x /usr/bin/chromium ] || { echo "no Chromium"; exit 77; }

work=$(mktemp -d)
browser=
cleanup() {
    [ -z "$browser" ] || kill "$browser" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "$1"
    cat "$work/log"
    exit 1
}

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
XDG_DATA_HOME="$work/data" ZEPHLANE_BROWSER=/usr/bin/chromium ZEPHLANE_BROWSER_PORT=$port \
    "$launcher" --headless --no-sandbox --disable-gpu --no-first-run about:blank >"$work/log" 2>&1 &
browser=$!

# Asked again until the answer is whole: a browser still starting on a busy machine may accept the connection
# before it answers on it.
expected="\"webSocketDebuggerUrl\": \"ws://127.0.0.1:$port/devtools/browser/"
answer=
for _ in $(seq 300); do
    if exec 3<>"/dev/tcp/127.0.0.1/$port" 2>/dev/null; then
        printf 'GET /json/version HTTP/1.1\r\nHost: 127.0.0.1:%s\r\n\r\n' "$port" >&3
        # The browser keeps the connection open after its answer.
        answer=$(timeout 2 cat <&3 || true)
        exec 3<&-
        ! grep -q "$expected" <<<"$answer" || break
    fi
    sleep 0.1
done
grep -q "$expected" <<<"$answer" || fail "no debugging answer on 127.0.0.1:$port: $answer"
[ "$(stat -c %a "$work/data/zephlane/browser")" = 700 ] || fail "the profile folder is not private"
[ -e "$work/data/zephlane/browser/Local State" ] || fail "the browser did not use the profile folder"
echo "browser answers on 127.0.0.1:$port with its profile in $work/data/zephlane/browser"
