# Sourced by scripts that start programs in the background and later remove files those programs may write.
# Each program starts as the leader of a process group of its own, so that everything it starts in turn (a
# browser's helpers, the services a bus starts) is stopped with it and waited for: a folder is removed only once
# no process of the group runs any more. None of these functions fails, so that they serve in exit traps.

# Starts the command in the background as the leader of a process group of its own: $! is its process and group.
# Redirections given to the call apply to the command; with --descriptor-3 FILE its descriptor 3 goes into the
# file, opened by the started process itself (a named pipe can then be read by the caller).
#   start_group [--descriptor-3 file] command [arguments...]
start_group() {
    local monitor= into=
    [[ $- == *m* ]] && monitor=1
    if [ "$1" = --descriptor-3 ]; then
        into=$2
        shift 2
    fi
    set -m
    if [ -n "$into" ]; then
        "$@" 3>"$into" &
    else
        "$@" &
    fi
    [ -n "$monitor" ] || set +m
}

# As start_group, and reads the first line the command writes to its descriptor 3 into the variable named first:
# empty when the command ends, or has written nothing within a minute.
#   start_group_reading_line variable command [arguments...]
start_group_reading_line() {
    local variable=$1 fifo line=
    shift
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    start_group --descriptor-3 "$fifo" "$@"
    read -r -t 60 line <"$fifo" || line=
    rm -f "$fifo"
    printf -v "$variable" %s "$line"
}

# True while a process of the given groups runs, or one of the given processes (a process started without a group
# of its own stands for itself). One that has ended counts as ended even before its parent collects it.
groups_run() {
    local stat line pid state group
    for stat in /proc/[0-9]*/stat; do
        { read -r line <"$stat"; } 2>/dev/null || continue
        pid=${stat#/proc/}
        pid=${pid%/stat}
        # After the command name in parentheses: state, parent, group.
        line=${line##*) }
        state=${line%% *}
        line=${line#* }
        line=${line#* }
        group=${line%% *}
        [[ $state == [ZX] ]] && continue
        [[ " $* " == *" $group "* || " $* " == *" $pid "* ]] && return 0
    done
    return 1
}

# Waits until no process of the given groups runs, for up to the given number of seconds; false when some still do.
#   wait_for_groups seconds group...
wait_for_groups() {
    local deadline=$((SECONDS + $1))
    shift
    while groups_run "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

# Ends the given groups: asks every process in them to end, kills those left after half a minute, and waits until
# none runs. Says so when some would not end.
end_groups() {
    local group
    groups_run "$@" || return 0
    for group; do kill -TERM -- "-$group" 2>/dev/null || kill -TERM "$group" 2>/dev/null || true; done
    wait_for_groups 30 "$@" && return 0
    for group; do kill -KILL -- "-$group" 2>/dev/null || kill -KILL "$group" 2>/dev/null || true; done
    wait_for_groups 30 "$@" || echo "the process groups $* did not end" >&2
}

# Whether the group of the process, which this shell started, is still the one it started: the process is a child
# of this shell (which may not have collected it yet), or it has ended and no other process has taken its number. A
# group outlives its leader as long as any of its processes runs, and so keeps its number.
group_is_ours() {
    local line parent
    { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 0
    line=${line##*) }
    line=${line#* }
    parent=${line%% *}
    [ "$parent" = $$ ]
}

# Stops the groups led by the given processes that this shell started, all that runs in them, and collects the
# leaders; a number that has gone to another process meanwhile is left alone.
#   stop_groups leader...
stop_groups() {
    local leader groups=()
    for leader; do
        if group_is_ours "$leader"; then groups+=("$leader"); fi
    done
    [ ${#groups[@]} -gt 0 ] || return 0
    end_groups "${groups[@]}"
    for leader in "${groups[@]}"; do
        groups_run "$leader" || wait "$leader" 2>/dev/null || true
    done
}

# Waits for the process, which this shell started with start_group, to end by itself, then ends what is left of its
# group; gives the process's exit status.
wait_for_group() {
    local status=0
    wait "$1" || status=$?
    end_groups "$1"
    return $status
}
