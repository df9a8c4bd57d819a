#!/usr/bin/env bash
# Runs the zavotel-render lines of the README's "Rendering without a display" block, taken from
# the README itself, with this build's renderer in a scratch directory that sees the samples, and
# fails when a line does not exit 0 or does not write its file (the first one of a numbered set),
# or names its renderer in a tree that neither scripts/run.sh nor scripts/test.sh makes.
#   check_readme_renders.sh RENDERER SOURCE_DIRECTORY
set -euo pipefail
renderer="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ln -s "$source_dir/samples" "$work/samples"

# The lines of the first sh block after the section's heading that start the renderer.
mapfile -t lines < <(awk '
    /^## Rendering without a display/ { section = 1; next }
    section && /^```sh/ { block = 1; next }
    block && /^```/ { exit }
    block && $1 ~ /zavotel-render$/ { print }
' "$source_dir/README.md")
[ "${#lines[@]}" -gt 0 ] || { echo "README.md: no zavotel-render line in its rendering block" >&2; exit 1; }

status=0
for line in "${lines[@]}"; do
    read -r -a words <<<"${line%%#*}"
    # The program lies in a tree that scripts/run.sh or scripts/test.sh makes.
    case "${words[0]}" in
    build/release/zavotel-render | build/test/zavotel-render) ;;
    *) echo "README line names a renderer no set-up script builds: $line" >&2; status=1 ;;
    esac
    output=""
    for ((i = 1; i < ${#words[@]}; i++)); do
        case "${words[i]}" in -o | --output) output="${words[i + 1]:-}" ;; esac
    done
    if ! (cd "$work" && "$renderer" "${words[@]:1}" >/dev/null 2>"$work/stderr"); then
        echo "README line fails: $line" >&2
        cat "$work/stderr" >&2
        status=1
        continue
    fi
    # A numbered output name writes its first file as number 1.
    first="$output"
    [[ "$output" == *%* ]] && first="$(printf "$output" 1)"
    [ -s "$work/$first" ] || { echo "README line writes no $first: $line" >&2; status=1; }
done
exit "$status"
