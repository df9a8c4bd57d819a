#!/usr/bin/env bash
# The layer check's own test: a copy of the tree's sources passes it; the same copy with planted
# includes that break the levels fails, with one line naming each planted include and nothing else.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cd "$root"
find . \( -path './build*' -o -path ./.git \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
    -print | tar -cf - -T - | tar -xf - -C "$copy"

status=0
if ! bash scripts/check_layers.sh "$copy" >"$copy/clean.out" 2>&1; then
    echo "FAIL: the copy of the tree does not pass:" >&2
    cat "$copy/clean.out" >&2
    status=1
fi

# plant FILE INCLUDE...: a new file whose includes are these.
plant() {
    mkdir -p "$copy/$(dirname "$1")"
    local file="$copy/$1"
    : >>"$file"
    shift
    for include in "$@"; do echo "#include \"$include\"" >>"$file"; done
}
# The headers the planted files include, one in each level they reach.
for header in engine/storage editor/ui editor/shell hosts/sdl hosts/web; do
    plant "$header/planted.h"
done

# Each planted file and what the check must say of it: "file:line: includes header (why)".
expected=(
    "engine/devices/planted.cpp:1: includes hosts/sdl/planted.h (engine/devices may not include hosts/sdl)"
    "engine/document/planted.cpp:1: includes editor/ui/planted.h (engine/document may not include editor/ui)"
    "engine/devices/planted.h:1: includes engine/storage/planted.h (it goes up a level)"
    "editor/ui/planted_up.h:1: includes editor/shell/planted.h (it goes up a level)"
    "hosts/web/planted.cpp:1: includes hosts/sdl/planted.h (one host includes another)"
    "hosts/common/planted.cpp:1: includes hosts/web/planted.h (one host includes another)"
    "hosts/null/planted.cpp:1: includes editor/ui/planted.h (hosts/null may not include editor/ui)"
    "tools/planted.cpp:1: includes editor/ui/planted.h (tools may not include editor/ui)"
    "tests/engine/planted.cpp:1: includes editor/shell/planted.h (tests/engine may not include editor/shell)"
    "tests/engine/planted_via.cpp:1: includes tests/planted_helper.h, which includes editor/ui/planted.h (tests/engine may not include editor/ui)"
    "fuzz/planted.cpp:1: includes hosts/sdl/planted.h (fuzz may not include hosts/sdl)"
    "engine/planted/planted.cpp: the folder engine/planted has no level in scripts/levels"
    "engine/animation/planted.cpp:1: includes engine/animation/nowhere.h, which is no file from the top of the tree"
)
plant engine/devices/planted.cpp hosts/sdl/planted.h
plant engine/document/planted.cpp editor/ui/planted.h
plant engine/devices/planted.h engine/storage/planted.h
plant editor/ui/planted_up.h editor/shell/planted.h
plant hosts/web/planted.cpp hosts/sdl/planted.h
plant hosts/common/planted.cpp hosts/web/planted.h
plant hosts/null/planted.cpp editor/ui/planted.h
plant tools/planted.cpp editor/ui/planted.h
plant tests/engine/planted.cpp editor/shell/planted.h
plant tests/planted_helper.h editor/ui/planted.h
plant tests/engine/planted_via.cpp tests/planted_helper.h
plant fuzz/planted.cpp hosts/sdl/planted.h
plant engine/planted/planted.cpp engine/devices/planted.h
plant engine/animation/planted.cpp engine/animation/nowhere.h
# Includes the levels allow, planted beside them: these must not be named.
plant engine/pictures/planted_ok.cpp engine/storage/planted.h engine/devices/planted.h
plant hosts/sdl/planted_ok.cpp editor/shell/planted.h hosts/sdl/planted.h
plant tests/planted_ok.cpp hosts/web/planted.h editor/shell/planted.h

if bash scripts/check_layers.sh "$copy" >"$copy/planted.out" 2>&1; then
    echo "FAIL: the planted includes pass the check" >&2
    status=1
fi
for line in "${expected[@]}"; do
    if ! grep -qxF -- "$line" "$copy/planted.out"; then
        echo "FAIL: the check does not say: $line" >&2
        status=1
    fi
done
while IFS= read -r line; do
    printf '%s\n' "${expected[@]}" | grep -qxF -- "$line" && continue
    echo "FAIL: the check says more than was planted: $line" >&2
    status=1
done <"$copy/planted.out"
[ $status = 0 ] && echo "the clean copy passes; each of ${#expected[@]} planted includes is named"
exit $status
