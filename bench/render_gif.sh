#!/usr/bin/env bash
# Times the whole renderer process on the benchmark animation (100 frames of 20 closed polylines
# of 25 segments) rendered to a GIF (or, given mp4, to a 640 x 480 MP4 video), and compares the
# best of several runs with the budget. Each run is pinned to one core (CORE, by default the first
# this shell may use), so that the encoder's threads do not hide its cost.
#   bench/render_gif.sh [BUILD_DIRECTORY [gif|mp4]]   (default build/test, which scripts/test.sh
#   makes, and gif)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/test}"
runs="${RUNS:-10}"
format="${2:-gif}"
case "$format" in
gif) budget_ms=200 ;;
mp4) budget_ms=400 ;;
*) echo "render_gif.sh: the format is gif or mp4, not $format" >&2; exit 2 ;;
esac
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/zavotel-bench-animation" "$work/bench.zvt"
core="${CORE:-$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')}"
best=""
total=0
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    taskset -c "$core" "$build/zavotel-render" -q "$work/bench.zvt" -o "$work/bench.$format"
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000 ))
    total=$(( total + ms ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
size=$(stat -c %s "$work/bench.$format")
printf "render 100-frame ${format^^}: best %d.%03d ms, mean %d.%03d ms over %d runs (budget %d ms), %d bytes\n" \
    $((best / 1000)) $((best % 1000)) $((total / runs / 1000)) $((total / runs % 1000)) "$runs" \
    "$budget_ms" "$size"
if [ "$best" -gt $((budget_ms * 1000)) ]; then
    echo "over budget" >&2
    exit 1
fi
