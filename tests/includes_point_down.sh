#!/usr/bin/env bash
# Checks that includes only point down the floors of src/: a folder includes headers of its own and of the
# floors below it, never of a floor above nor of another folder on its own floor.
set -euo pipefail
src=$1

# Lowest floor first; folders that share a line stand side by side and know nothing of each other.
floors=(
    "platform"
    "stores"
    "lang"
    "widgets"
    "optimizer traffic desktop popup stats"
    "shell"
    "programs"
)

floor_of() {
    local folder=$1 i
    for i in "${!floors[@]}"; do
        for name in ${floors[$i]}; do
            [ "$name" = "$folder" ] && { echo "$i"; return; }
        done
    done
    echo "unknown"
}

wrong=0
while IFS= read -r folder; do
    [ "$(floor_of "$folder")" != unknown ] || { echo "src/$folder is on no floor"; wrong=1; }
done < <(find "$src" -mindepth 1 -maxdepth 1 -type d -printf '%f\n')

while IFS=: read -r file line text; do
    own=${file#"$src"/}
    own=${own%%/*}
    included=$(sed -E 's|#include "([^/"]+)/.*|\1|' <<<"$text")
    [ "$included" != "$own" ] || continue
    own_floor=$(floor_of "$own")
    included_floor=$(floor_of "$included")
    if [ "$included_floor" = unknown ] || [ "$included_floor" -ge "$own_floor" ]; then
        echo "${file#"$src"/}:$line: $own includes $included: $text"
        wrong=1
    fi
done < <(grep -rnE '^#include "[^/"]+/' "$src" --include='*.h' --include='*.cpp')

[ "$wrong" -eq 0 ] && echo "every include in $src points down"
exit "$wrong"
