#!/usr/bin/env bash
# The program's cost over a minute on a virtual display with a tray, beside a bare Qt program with a tray
# icon and a 1 s timer, all three at the same time: the program hidden ("/HIDE"), the program shown with
# its graph, and the bare program. Prints CPU share, wake-ups per second (voluntary context switches of
# all threads) and resident memory of each, each also as a multiple of the bare program's.
#   bench/measure_idle.sh <zephlane> <bench_bare_tray> [seconds]
set -euo pipefail

program=$1
bare=$2
seconds=${3:-60}
. "$(dirname "$0")/../scripts/virtual-display.sh"
need_programs Xvfb dbus-daemon xdotool trayer
# A private session bus without a StatusNotifierItem host, so that the icons go to the XEmbed tray.
start_virtual_desktop --own-folders --session-bus --tray
work=$virtual_desktop_home
export QT_QPA_PLATFORM=xcb

# The pop-up blocker off: its own cost, with no browser to find, is measured by bench_popup.
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n"NoPopup"=dword:00000000\r\n\r\n' >"$work/blocker-off.reg"
for registry in hidden shown; do
    ZEPHLANE_REGISTRY="$work/$registry.db" "$(dirname "$program")/zephlane-regedit" /S /I "$work/blocker-off.reg"
done

ZEPHLANE_REGISTRY="$work/hidden.db" "$program" /HIDE >/dev/null 2>&1 &
hidden=$!
virtual_desktop_pids+=("$hidden")
ZEPHLANE_REGISTRY="$work/shown.db" "$program" >/dev/null 2>&1 &
shown=$!
virtual_desktop_pids+=("$shown")
"$bare" >/dev/null 2>&1 &
baseline=$!
virtual_desktop_pids+=("$baseline")
sleep 5 # start-up done, first ticks past

# Nanoseconds on a CPU, summed over all threads.
cputime() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {printf "%.0f", sum}'; }
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ {sum += $2} END {print sum}'; }
rss() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }

declare -A cpu0 wake0
for pid in $hidden $shown $baseline; do
    cpu0[$pid]=$(cputime "$pid")
    wake0[$pid]=$(wakeups "$pid")
done
sleep "$seconds"
# CPU share, wake-ups and resident memory of a process over the run.
declare -A cpu rate mem
for pid in $hidden $shown $baseline; do
    cpu[$pid]=$(awk -v a="${cpu0[$pid]}" -v b="$(cputime "$pid")" -v s="$seconds" \
        'BEGIN {printf "%.4f", (b - a) / 1e9 / s * 100}')
    rate[$pid]=$(awk -v a="${wake0[$pid]}" -v b="$(wakeups "$pid")" -v s="$seconds" 'BEGIN {printf "%.2f", (b - a) / s}')
    mem[$pid]=$(awk -v k="$(rss "$pid")" 'BEGIN {printf "%.1f", k / 1024}')
done
# Each figure also as a multiple of the bare program's.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2fx", a / b; else print "-"}'; }
printf '%-28s %10s %7s %12s %7s %10s %7s\n' "process ($seconds s)" "CPU %" "" "wake-ups/s" "" "RSS MiB" ""
for entry in "program hidden:$hidden" "program shown with graph:$shown" "bare Qt tray + 1 s timer:$baseline"; do
    name=${entry%%:*}
    pid=${entry##*:}
    printf '%-28s %10s %7s %12s %7s %10s %7s\n' "$name" "${cpu[$pid]}" "$(ratio "${cpu[$pid]}" "${cpu[$baseline]}")" \
        "${rate[$pid]}" "$(ratio "${rate[$pid]}" "${rate[$baseline]}")" "${mem[$pid]}" \
        "$(ratio "${mem[$pid]}" "${mem[$baseline]}")"
done
