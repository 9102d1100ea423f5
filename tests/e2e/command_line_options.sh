#!/usr/bin/env bash
# Runs the real program with --help, --version and unknown options where no display exists: each answers on
# its stream with its exit status and leaves no file behind (no registry, no lock). A start that does reach Qt
# fails here, which the last case shows, so the answers came before any window could be made.
set -uo pipefail
ulimit -c 0
program=$1 version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -m 700 "$root/run"
mkdir "$root/home"
# shellcheck source=without_display.sh
. "$(dirname "$0")/without_display.sh"
run() { without_display env ZEPHLANE_REGISTRY="$root/home/registry.db" "$program" "$@"; }
untouched() {
    local left
    left=$(find "$root/run" "$root/home" -mindepth 1)
    [ -z "$left" ] || fail "$1 left files behind: $left"
}

for help in --help -h "--help /HIDE" "-platform xcb --help" "--bogus --help"; do
    # shellcheck disable=SC2086 # the case's words are the arguments
    run $help
    [ "$status" -eq 0 ] || fail "'$help' exited $status"
    grep -q '^Usage: zephlane' "$root/out" && grep -q '/HIDE' "$root/out" || fail "'$help' printed no usage naming /HIDE"
    [ ! -s "$root/err" ] || fail "'$help' wrote to stderr"
    untouched "'$help'"
done

run --version
[ "$status" -eq 0 ] || fail "--version exited $status"
[ "$(cat "$root/out")" = "Zephlane $version" ] || fail "--version printed something else than 'Zephlane $version'"
[ ! -s "$root/err" ] || fail "--version wrote to stderr"
untouched --version

for unknown in --bogus -x - -- "--hide --bogus" "/HIDE -q" "-platform xcb --frobnicate" "-style=fusion --Help"; do
    # shellcheck disable=SC2086
    run $unknown
    [ "$status" -eq 2 ] || fail "'$unknown' exited $status, not 2"
    [ ! -s "$root/out" ] || fail "'$unknown' wrote to stdout"
    option=${unknown##* }
    grep -qF -- "'$option'" "$root/err" || fail "'$unknown': stderr does not name '$option'"
    untouched "'$unknown'"
done

# Options the program or Qt knows go on to start Qt, which cannot find a display here.
for known in /HIDE --hide "-platform xcb" "-reverse /HIDE" "--style fusion"; do
    # shellcheck disable=SC2086
    run $known
    [ "$status" -ne 0 ] && [ "$status" -ne 2 ] || fail "'$known' did not go on to start Qt (exit $status)"
    ! grep -q 'unknown option' "$root/err" || fail "'$known' was taken for an unknown option"
done
[ $failed -eq 0 ] && echo "all command lines answered as expected"
exit $failed
