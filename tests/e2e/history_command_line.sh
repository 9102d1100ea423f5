#!/usr/bin/env bash
# Runs the real program's --history where no display exists, on a history file holding 60 hours of traffic
# up to now: each view and format answers on stdout, the bytes add up whatever the time zone, the file is left
# as it was, and wrong history options exit 2 before anything is opened.
set -uo pipefail
ulimit -c 0
program=$1 seed=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -m 700 "$root/run" "$root/home"
data="$root/home/data"
# shellcheck source=without_display.sh
. "$(dirname "$0")/without_display.sh"
history() { without_display "$@"; }
# The sum of a CSV column over the rows.
column_sum() { awk -F, -v c="$1" 'NR > 1 { s += $c } END { print s + 0 }' "$root/out"; }

# No history yet: an empty report, and no file made.
history "$program" --history
[ "$status" -eq 0 ] || fail "--history without a file exited $status"
grep -q '^Total' "$root/out" || fail "--history without a file printed no total"
[ -z "$(find "$root/home" -mindepth 1)" ] || fail "--history without a file left files: $(find "$root/home")"

mkdir -p "$data/zephlane"
file="$data/zephlane/usage.db"
"$seed" "$file" eth9 1 60 1000 || { echo "FAIL: cannot seed"; exit 1; }
"$seed" "$file" veth3 0 5 7 || { echo "FAIL: cannot seed"; exit 1; }
before=$(sha256sum "$file")

for zone in UTC Asia/Kolkata America/New_York Europe/Berlin; do
    history env TZ="$zone" "$program" --history=hours --csv
    [ "$status" -eq 0 ] || fail "$zone: --history=hours --csv exited $status"
    [ "$(head -1 "$root/out")" = "start,interface,received_bytes,sent_bytes" ] || fail "$zone: CSV header"
    [ "$(($(wc -l <"$root/out") - 1))" -eq 48 ] || fail "$zone: the last 48 hours are not 48 rows"
    [ "$(column_sum 3)" -eq 48000 ] && [ "$(column_sum 4)" -eq 96000 ] || fail "$zone: the hours do not add up"
    ! grep -q veth3 "$root/out" || fail "$zone: an interface not counted shows without being asked"

    history env TZ="$zone" "$program" --history=days --csv
    [ "$(column_sum 3)" -eq 60000 ] || fail "$zone: the days do not hold the 60 hours"
    offset=$(TZ="$zone" date +%:z)
    [ "$offset" = "+00:00" ] || grep -q "T00:00:00$offset,eth9," "$root/out" ||
        fail "$zone: days do not start at local midnight with the offset $offset"
done

history "$program" --history=months --interface=veth3 --json
[ "$status" -eq 0 ] || fail "--interface=veth3 --json exited $status"
/usr/bin/python3 -c '
import json, sys
rows = json.load(open(sys.argv[1]))
assert sum(r["received_bytes"] for r in rows) == 35, rows
assert sum(r["sent_bytes"] for r in rows) == 70, rows
assert all(r["interface"] == "veth3" and set(r) == {"start", "interface", "received_bytes", "sent_bytes"} for r in rows)
' "$root/out" || fail "--json rows"

history "$program" --history
[ "$status" -eq 0 ] || fail "--history exited $status"
grep -q '^Billing period from ' "$root/out" && grep -q '^Total ' "$root/out" && grep -q ' eth9 ' "$root/out" ||
    fail "--history printed no daily table of the billing period"

history "$program" --history --interface=nowhere0
[ "$status" -eq 1 ] && grep -q "nowhere0" "$root/err" || fail "an interface the history lacks: exit $status"

for wrong in --history=weeks "--history --csv --json" --csv "--json --interface=eth9" "--history --interface=" \
    "--history --history=days"; do
    # shellcheck disable=SC2086 # the case's words are the arguments
    history "$program" $wrong
    [ "$status" -eq 2 ] || fail "'$wrong' exited $status, not 2"
    [ ! -s "$root/out" ] || fail "'$wrong' wrote to stdout"
    grep -q 'unknown option' "$root/err" || fail "'$wrong' named no unknown option"
done

[ "$(sha256sum "$file")" = "$before" ] || fail "the history file changed"
[ "$(find "$root/home" -type f | wc -l)" -eq 1 ] || fail "files left beside the history: $(find "$root/home" -type f)"
[ $failed -eq 0 ] && echo "every history command line answered as expected"
exit $failed
