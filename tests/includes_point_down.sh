#!/usr/bin/env bash
# Checks that includes only point down the floors of src/: a folder includes headers of its own and of the
# floors below it, never of a floor above nor of another folder on its own floor. The folders of src/platform
# are floors of their own, beneath everything else. Plain bash within the loops: a process started for each
# include would make this the slowest test of all.
set -euo pipefail
src=$1

# Lowest floor first; folders that share a line stand side by side and know nothing of each other.
floors=(
    "platform/files platform/system platform/network platform/registry platform/browser platform/uninstall"
    "platform/processes platform/session platform/sysctl platform/regedit platform/history"
    "stores"
    "lang"
    "widgets"
    "optimizer traffic desktop popup stats"
    "history"
    "shell"
    "programs"
)
declare -A floor_of
for i in "${!floors[@]}"; do
    for name in ${floors[$i]}; do floor_of[$name]=$i; done
done

# A path's folder, into $folder: its first name, or its first two below platform/.
folder_of() {
    local path=$1
    if [[ $path == platform/*/* ]]; then
        path=${path#platform/}
        folder="platform/${path%%/*}"
    else
        folder=${path%%/*}
    fi
}

wrong=0
while IFS= read -r folder; do
    [ -n "${floor_of[$folder]:-}" ] || { echo "src/$folder is on no floor"; wrong=1; }
done < <(cd "$src" && find . -mindepth 1 -maxdepth 1 -type d ! -name platform -printf '%P\n' &&
         find platform -mindepth 1 -maxdepth 1 -type d)
[ -z "$(find "$src/platform" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \))" ] ||
    { echo "src/platform holds sources outside its folders"; wrong=1; }

include='^#include "([^"]+)"'
while IFS=: read -r file line text; do
    folder_of "${file#"$src"/}"
    own=$folder
    [[ $text =~ $include ]]
    folder_of "${BASH_REMATCH[1]}"
    included=$folder
    [ "$included" != "$own" ] || continue
    own_floor=${floor_of[$own]:-unknown}
    included_floor=${floor_of[$included]:-unknown}
    if [ "$included_floor" = unknown ] || [ "$own_floor" = unknown ] || [ "$included_floor" -ge "$own_floor" ]; then
        echo "${file#"$src"/}:$line: $own includes $included: $text"
        wrong=1
    fi
done < <(grep -rnE '^#include "[^/"]+/' "$src" --include='*.h' --include='*.cpp')

[ "$wrong" -eq 0 ] && echo "every include in $src points down"
exit "$wrong"
