#!/usr/bin/env bash
# The desktop entries pass the freedesktop validator without a remark, and each names and describes its program
# in the six languages of the language files.
set -euo pipefail
status=0
for entry in "$@"; do
    remarks=$(desktop-file-validate "$entry" 2>&1) || status=1
    if [ -n "$remarks" ]; then
        echo "$remarks"
        status=1
    fi
    for key in Name GenericName Comment; do
        for locale in pt_BR pt sv fr es; do
            if ! grep -Eq "^$key\[$locale\]=.+" "$entry"; then
                echo "$entry: no $key[$locale]"
                status=1
            fi
        done
    done
done
exit $status
