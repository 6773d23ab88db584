#!/usr/bin/env bash
# Dependencies between the source folders point down only:
#   platform <- widgets <- elements <- document <- (app, properties, output)
# resources/ holds command ids and icons that every folder may use. A file
# may include headers of its own folder, of the folders below it and of
# resources/; app, properties and output may include one another. Prints
# every include that points up and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

level() {
    case "$1" in
        resources|platform) echo 0 ;;
        widgets) echo 1 ;;
        elements) echo 2 ;;
        document) echo 3 ;;
        app|properties|output) echo 4 ;;
        *) echo "" ;;
    esac
}

status=0
for folder in platform widgets elements document app properties output; do
    [ -d "$folder" ] || continue
    own=$(level "$folder")
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$rest")
        other=$(level "$target")
        [ -n "$other" ] || continue
        if [ "$other" -gt "$own" ]; then
            echo "$file:$line: includes $target/, a folder above $folder/" >&2
            status=1
        fi
    done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/' "$folder" || true)
done

if [ "$status" -ne 0 ]; then
    echo "Includes point up a layer: declare a small interface below and fill it from above." >&2
else
    echo "Include directions: ok"
fi
exit "$status"
