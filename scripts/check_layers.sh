#!/usr/bin/env bash
# Fails when a file outside the editor includes one of its headers: the engine (and every tool
# built on it) never calls the editor. Only the editor itself, the hosts that run it (SDL2 and the
# headless host of the tests), the editor's tests and the benchmarks may include editor/; the
# engine's own tests (tests/engine/) may not.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
checked=0
status=0
while IFS= read -r -d '' f; do
    case "$f" in
        tests/engine/*) ;; # the engine's own tests link the engine alone
        editor/* | hosts/sdl/* | hosts/headless/* | hosts/web/* | tests/* | bench/*) continue ;;
    esac
    checked=$((checked + 1))
    while IFS= read -r line; do
        echo "$f includes ${line}: only the editor and the hosts that run it include editor/" >&2
        status=1
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(editor\/[^"]*\)".*/\1/p' "$f")
done < <(find . -path ./build -prune -o -path ./.git -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    sed -z 's#^\./##')
[ $status = 0 ] && echo "files outside the editor checked: $checked, none includes the editor"
exit $status
