#!/usr/bin/env bash
# Fails when a file of the engine includes a header of the editor. The engine's sources come
# first, then "--", then the editor's (CMake passes both lists). An engine file is each engine
# source and the header beside it, and every header of devices/; an editor header is any header
# of shell/ and any header whose source is one of the editor's.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
engine=()
editor=()
side=engine
for arg in "$@"; do
    if [ "$arg" = -- ]; then side=editor; continue; fi
    rel="${arg#"$root"/}"
    if [ "$side" = engine ]; then engine+=("$rel"); else editor+=("$rel"); fi
done

is_editor_header() {
    local header="$1"
    case "$header" in shell/*) return 0 ;; esac
    local source="${header%.h}.cpp"
    local e
    for e in "${editor[@]}"; do [ "$e" = "$source" ] && return 0; done
    return 1
}

files=()
for f in "${engine[@]}"; do
    files+=("$f")
    [ -f "$root/${f%.cpp}.h" ] && files+=("${f%.cpp}.h")
done
for h in "$root"/devices/*.h; do files+=("${h#"$root"/}"); done

status=0
for f in "${files[@]}"; do
    while IFS= read -r header; do
        if is_editor_header "$header"; then
            echo "$f includes the editor's $header: the engine never calls the editor" >&2
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$root/$f")
done
[ $status = 0 ] && echo "engine files checked: ${#files[@]}, none includes the editor"
exit $status
