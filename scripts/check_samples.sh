#!/usr/bin/env bash
# Fails when the files in samples/ (the animations and the GIF) differ from what the sample
# generator draws now, or when either has a file the other lacks.
#   check_samples.sh GENERATOR SAMPLES_DIRECTORY
set -euo pipefail
generator="$1"
samples="$2"
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT
"$generator" "$fresh"
status=0
for f in "$fresh"/*; do
    name="$(basename "$f")"
    if ! cmp -s "$f" "$samples/$name"; then
        echo "samples/$name is not what the generator draws; run: zavotel-make-samples samples" >&2
        status=1
    fi
done
for f in "$samples"/*; do
    [ -e "$fresh/$(basename "$f")" ] || { echo "samples/$(basename "$f") is not drawn by the generator" >&2; status=1; }
done
exit "$status"
