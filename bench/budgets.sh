#!/usr/bin/env bash
# Runs every benchmark once and prints each figure beside its budget, with "over" where it is
# over and "missing" where the benchmark does not exist in this build. Absolute times vary by a
# third between runs on one machine, so the figures that have a floor or a yardstick are judged as
# ratios to it, measured in the same run: the raster against Cairo's and against each byte written
# once, the fill against OpenCV's floodFill (benchmark-only dependencies, installed here when
# missing), the frame copy against memcpy, Store against one write + fsync,
# Recall against one read(), the frame of long chords per pixel against a replay of its pixel
# writes. The whole-process figures are the 100-frame GIF and MP4 renders (timed here on one core,
# the MP4 also as times the GIF and by its file's size) and the editor's CPU
# use and wake-ups under Xvfb: idle without sound, idle with sound after a beep, while the pointer
# moves, and playing at 12 fps (read from /proc over 10 s each). The editor's start-up is judged
# against yardsticks of the same run: the shared libraries it maps once its window is up against a
# bare SDL window's (bench/programs/bare_sdl_window.cpp), its peak memory then, and the time of
# `zavotel --version` against /bin/true's. The edit history is judged by its own scale (one
# object's step at 10,000 objects against 100) and by the peak memory of the largest animation
# with its history against the file's size (bench/programs/history_memory.cpp).
#
# Usage: bash bench/budgets.sh [BUILD_DIR]
# BUILD_DIR defaults to build/bench, which is configured as a release build when it is missing.
# Set ZAVOTEL_CPU_SECONDS to sample the CPU figures over another length of time.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/bench}"
CPU_SECONDS="${ZAVOTEL_CPU_SECONDS:-10}"
WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Cairo, the raster's yardstick, and OpenCV, the fill's, installed as scripts/setup.sh installs
# the build's packages.
for yardstick in libcairo2-dev libopencv-dev; do
    if ! dpkg-query -W -f='${Status}' "$yardstick" 2>/dev/null | grep -q "install ok installed"; then
        sudo=""
        [ "$(id -u)" != 0 ] && sudo="sudo"
        echo "Installing: $yardstick"
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
            "$yardstick" >/dev/null 2>&1 || echo "$yardstick could not be installed: no yardstick"
    fi
done

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZAVOTEL_BUILD_TESTS=OFF >/dev/null ||
        exit 1
fi
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
# A tree configured before the yardsticks were there looks for them again.
cmake "$BUILD" >/dev/null 2>&1
cmake --build "$BUILD" -j"$jobs" >"$WORK/build.log" 2>&1 || {
    cat "$WORK/build.log"
    exit 1
}

# Figures from outside Google Benchmark, one "name value unit" line each, read by the table below.
EXTRA="$WORK/extra.txt"
: >"$EXTRA"

# --- The benchmark animations, written byte by byte in the animation file format.
python3 - "$WORK" <<'EOF'
import math, struct, sys
work = sys.argv[1]

def frame(polylines):
    out = struct.pack('<H', len(polylines))
    for colour, points in polylines:
        out += struct.pack('<HBB', len(points), colour, 0)
        for (x1, y1), (x2, y2) in points:
            out += struct.pack('<hBhB', x1, y1 & 255, x2, y2 & 255)
    return out

def ring(cx, cy, r, sides, turn):
    corners = [(int(cx + r * math.cos(turn + 2 * math.pi * k / sides)),
                int(cy + r * math.sin(turn + 2 * math.pi * k / sides))) for k in range(sides)]
    return [(corners[k], corners[(k + 1) % sides]) for k in range(sides)]

# 100 frames of 20 closed polylines of 25 segments each (replaced below by the renderer's own
# benchmark animation where the build makes it).
with open(work + '/hundred.zvt', 'wb') as f:
    for n in range(100):
        f.write(frame([(0, ring(40 + 60 * (p % 5), 30 + 45 * (p // 5), 18 + (n + p) % 7, 25,
                              n * 0.05 + p)) for p in range(20)]))
# A light animation for playback: 12 frames of one square moving.
with open(work + '/light.zvt', 'wb') as f:
    for n in range(12):
        f.write(frame([(0, ring(60 + 15 * n, 100, 20, 4, 0.0))]))
EOF

# The renderer's own benchmark animation, where the build has its generator.
if [ -x "$BUILD/zavotel-bench-animation" ]; then
    "$BUILD/zavotel-bench-animation" "$WORK/hundred.zvt" >/dev/null
fi

# --- The 100-frame GIF and MP4 renders, the whole process.
RENDER="$BUILD/zavotel-render"
if [ -x "$RENDER" ]; then
    python3 - "$RENDER" "$WORK" >>"$EXTRA" <<'EOF'
import os, subprocess, sys, time
render, work = sys.argv[1], sys.argv[2]
# Both on one core, the best of three taken in turn: the MP4 is judged against the GIF of the
# same run, and the encoder uses no more cores than a small machine has.
core = str(min(os.sched_getaffinity(0)))
best = {}
for _ in range(3):
    for form in ('gif', 'mp4'):
        start = time.perf_counter()
        done = subprocess.run(['taskset', '-c', core, render, '-q', '-o',
                               work + '/hundred.' + form, work + '/hundred.zvt'])
        seconds = time.perf_counter() - start
        if done.returncode == 0:
            best[form] = min(best.get(form, seconds), seconds)
for form, seconds in best.items():
    print(form + '_render', seconds, 's')
if 'mp4' in best:
    print('mp4_bytes', os.path.getsize(work + '/hundred.mp4'), 'B')
EOF
fi

# --- The time `zavotel --version` takes and /bin/true's, the fastest of 100 runs each, taken in
# turn: noise only ever adds to a start-up time.
if [ -x "$BUILD/zavotel" ]; then
    python3 - "$BUILD/zavotel" >>"$EXTRA" <<'EOF'
import subprocess, sys, time
runs = {'true': ['/bin/true'], 'editor_version': [sys.argv[1], '--version']}
best = {name: float('inf') for name in runs}
for _ in range(100):
    for name, command in runs.items():
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL)
        best[name] = min(best[name], time.perf_counter() - start)
for name, seconds in best.items():
    print(name + '_start', seconds, 's')
EOF
fi

# --- The peak memory of the largest animation with its edit history (--pool-size 131072), as
# times the file's size: the whole run, and from the end of the reading on.
if [ -x "$BUILD/zavotel-bench-history-memory" ]; then
    "$BUILD/zavotel-bench-history-memory" "$WORK/largest.zvt" >>"$EXTRA" 2>"$WORK/memory.err" ||
        cat "$WORK/memory.err" >&2
    rm -f "$WORK/largest.zvt"
fi

# --- CPU of the editor under Xvfb, in a 1280x960 window.
source "$ROOT/scripts/xvfb.sh"
source "$ROOT/bench/cpu_measure.sh" # cpu_ticks

# Voluntary context switches (the wake-ups from sleeping) of every thread of process $1.
wakeups() {
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'
}

# Records "NAME_cpu PERCENT %" and "NAME_wakeups PER_SECOND /s" for process $1 over CPU_SECONDS:
# the percent of one core it uses, and how often its threads wake.
sample() {
    local name=$1 before after woke_before woke_after
    before=$(cpu_ticks "$APP_PID") || return 1
    woke_before=$(wakeups "$APP_PID")
    sleep "$CPU_SECONDS"
    after=$(cpu_ticks "$APP_PID") || return 1
    woke_after=$(wakeups "$APP_PID")
    [ -n "$before" ] && [ -n "$after" ] || return 1
    echo "$before $after $(getconf CLK_TCK) $CPU_SECONDS $woke_before $woke_after" |
        awk -v n="$name" '{ printf "%s_cpu %.2f %%\n%s_wakeups %.1f /s\n", n, 100 * ($2 - $1) / $3 / $4, n, ($6 - $5) / $4 }' \
            >>"$EXTRA"
}

# Starts the editor with these words and waits for its window; its pid in APP_PID. Sound is off
# unless SOUND is set.
start_editor() {
    local tries sound=--no-sound
    [ -n "${SOUND:-}" ] && sound=""
    "$BUILD/zavotel" $sound --scale 4 "$@" >"$WORK/editor.log" 2>&1 &
    APP_PID=$!
    for tries in $(seq 100); do
        WID=$(xdotool search --classname '^zavotel$' 2>/dev/null | head -n 1)
        [ -n "$WID" ] && break
        kill -0 "$APP_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -n "$WID" ] || return 1
    sleep 2 # the title banner holds the text screen for a second
}

stop_editor() {
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
    APP_PID=""
}

# Records "NAME_libraries COUNT count" and "NAME_peak_rss KB kB" for process $2: the shared
# libraries it maps and its peak resident memory so far.
start_figures() {
    local name=$1 pid=$2
    awk '$6 ~ /\.so($|\.)/ { print $6 }' /proc/"$pid"/maps 2>/dev/null | sort -u | wc -l |
        awk -v n="$name" '{ print n "_libraries", $1, "count" }' >>"$EXTRA"
    awk -v n="$name" '/^VmHWM:/ { print n "_peak_rss", $2, "kB" }' /proc/"$pid"/status >>"$EXTRA"
}

if [ -x "$BUILD/zavotel" ] && command -v xdotool >/dev/null && start_xvfb "$WORK/xvfb.log"; then
    export LC_ALL=C.UTF-8
    # The bare SDL window of the editor's size, as the yardstick of the editor's start-up.
    if [ -x "$BUILD/zavotel-bench-bare-window" ]; then
        "$BUILD/zavotel-bench-bare-window" >"$WORK/bare.log" 2>&1 &
        APP_PID=$!
        for _ in $(seq 100); do
            xdotool search --name '^bare$' >/dev/null 2>&1 && break
            sleep 0.1
        done
        sleep 2
        kill -0 "$APP_PID" 2>/dev/null && start_figures bare_window "$APP_PID"
        stop_editor
    fi
    # The editor's figures once its window is up and the title banner has gone.
    if start_editor; then
        start_figures editor "$APP_PID"
        sample idle
        # The pointer captured and moved about 100 times a second.
        xdotool windowfocus --sync "$WID" 2>/dev/null
        xdotool mousemove --window "$WID" 640 480 click 1 2>/dev/null
        sleep 0.5
        moves=$((CPU_SECONDS * 100 + 200))
        (for _ in $(seq "$moves"); do
            xdotool mousemove_relative -- 1 0 2>/dev/null
            sleep 0.01
        done) &
        MOVER=$!
        sleep 1
        sample pointer
        kill "$MOVER" 2>/dev/null
        wait "$MOVER" 2>/dev/null
        stop_editor
    fi
    # With sound: a key that is no command beeps, then the editor rests for 4 s. Where the machine
    # has no sound device, SDL's silent device stands in for one (its thread runs as a real one's).
    if SOUND=1 start_editor; then
        if grep -q "no sound" "$WORK/editor.log"; then
            stop_editor
            SDL_AUDIODRIVER=dummy SOUND=1 start_editor
        fi
    fi
    if [ -n "$APP_PID" ]; then
        xdotool windowfocus --sync "$WID" 2>/dev/null
        xdotool key --clearmodifiers x 2>/dev/null
        sleep 4
        sample sound_idle
        stop_editor
    fi
    # Playback needs the frame rate option and a file named on the command line.
    if "$BUILD/zavotel" --help 2>&1 | grep -q -- '--fps' &&
        start_editor --fps 12 "$WORK/light.zvt"; then
        xdotool windowfocus --sync "$WID" 2>/dev/null
        xdotool key --clearmodifiers g
        sleep 1
        sample playback
        stop_editor
    fi
fi

# --- Every Google Benchmark, once: the programs on the headless host and on the real file system
# (which works in a directory of its own here).
JSON="$WORK/bench"
for program in zavotel_bench zavotel_bench_files; do
    [ -x "$BUILD/$program" ] || continue
    mkdir -p "$WORK/files"
    ZAVOTEL_BENCH_DIR="$WORK/files" "$BUILD/$program" --benchmark_format=json \
        --benchmark_out="$JSON-$program.json" --benchmark_out_format=json >/dev/null \
        2>"$WORK/bench.err" || cat "$WORK/bench.err" >&2
done

# --- The table: every budget, then every benchmark that has none.
python3 - "$EXTRA" "$JSON"-*.json <<'EOF'
import json, os, re, sys
extra_path, json_paths = sys.argv[1], sys.argv[2:]

runs = []
for json_path in json_paths:
    if os.path.exists(json_path):
        with open(json_path) as f:
            runs += [b for b in json.load(f).get('benchmarks', []) if b.get('run_type') != 'aggregate']
extra = {}
with open(extra_path) as f:
    for line in f:
        name, value, unit = line.split()
        extra[name] = float(value)

SCALE = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}

# (what, benchmark name pattern or extra figure, kind, budget): kind "time" is seconds per
# iteration (at most the budget), "rate" bytes per second (at least the budget), "percent" and
# "seconds" figures measured outside Google Benchmark (at most the budget), "bytes" the named
# counter of the benchmark (at most the budget).
BUDGETS = [
    ('heaviest legal frame drawn and copied (rings)', r'BM_DrawAndCopyHeaviestFrame/chords:0$', 'time', 1.7e-3),
    ('one in-between of two such frames shown (rings)', r'BM_ShowOneInBetween/chords:0$', 'time', 2e-3),
    ('full-screen flood_fill', r'BM_FloodFill/empty_screen$', 'time', 28e-6),
    ('flood_fill of the comb', r'BM_FloodFill/vertical_comb$', 'time', 350e-6),
    ('Recall of 20 MB, headless file system', r'BM_RecallCommand\b', 'rate', 500e6),
    ('Store of 20 MB, headless file system', r'BM_StoreCommand\b', 'rate', 500e6),
    ('decoding 20 MB', r'BM_DecodeAnimation\b', 'rate', 500e6),
    ('encoding 20 MB', r'BM_EncodeAnimation\b', 'rate', 500e6),
    ('rotation of a 500-record object', r'BM_Rotate\w*', 'time', 20e-6),
    ('an undo step of one object recorded, 20 MB', r'BM_RecordEditStep\b', 'time', 50e-6),
    ('history bytes of that step', r'BM_RecordEditStep\b', 'bytes:history_bytes_per_step', 64e3),
    ('that step undone', r'BM_UndoEditStep\b', 'time', 50e-6),
    ('100-frame GIF render, whole process', 'gif_render', 'seconds', 0.2),
    ('100-frame 640x480 MP4 render, whole process, one core', 'mp4_render', 'seconds', 0.4),
    ('idle CPU of the editor under Xvfb, no sound', 'idle_cpu', 'percent', 0.15),
    ('idle wake-ups, no sound', 'idle_wakeups', 'per_second', 12),
    ('idle CPU with sound, 4 s after a beep', 'sound_idle_cpu', 'percent', 0.15),
    ('idle wake-ups with sound', 'sound_idle_wakeups', 'per_second', 12),
    ('CPU while the pointer moves 100 times a second', 'pointer_cpu', 'percent', 2.0),
    ('playback at 12 fps under Xvfb', 'playback_cpu', 'percent', 5.0),
]

# The editor's start-up, from the figures measured outside Google Benchmark: (what, figure, the
# budget as a function of this run's figures, unit), then the yardsticks shown beside them.
START_BUDGETS = [
    ('shared libraries the editor maps at start (1.3 x a bare SDL window)', 'editor_libraries',
     lambda f: 1.3 * f['bare_window_libraries'], 'count'),
    ('peak memory of the editor at start', 'editor_peak_rss', lambda f: 24 * 1024, 'kB'),
    ('zavotel --version (3 x /bin/true + 5 ms)', 'editor_version_start',
     lambda f: 3 * f['true_start'] + 5e-3, 's'),
]
YARDSTICKS = [
    ('shared libraries of a bare SDL window', 'bare_window_libraries', 'count'),
    ('peak memory of a bare SDL window', 'bare_window_peak_rss', 'kB'),
    ('/bin/true', 'true_start', 's'),
]

# (what, measured, yardstick, target, at_least, per): the ratio of the two real times measured
# in this run, yardstick over measured when `at_least` (how many times faster, or what share of
# the floor's speed it reaches), else measured over yardstick (how many times the floor's time).
# `per` divides both by a counter of the measured benchmark first (nanoseconds per pixel).
RATIOS = [
    ('raster of a benchmark frame: Cairo A8 takes x times as long', r'BM_RenderRasterOneFrame$',
     r'BM_CairoA8OneFrame$', 20.0, True, None),
    ('raster of a benchmark frame: ns per pixel, times each byte written once',
     r'BM_RenderRasterOneFrame$', r'BM_RenderRasterByteFloor$', 2.0, False, 'pixels'),
    ('segments of the frame of rings: ns per pixel, times each byte written once',
     r'BM_DrawRingsFrame$', r'BM_RingsFrameByteFloor$', 3.0, False, 'pixels'),
    ('frame copy: times memcpy', r'BM_CopyToScreen$', r'BM_MemcpyFloor$', 2.0, False, None),
    ('Store of 20 MB, both syncs: share of write + fsync speed', r'BM_StoreOnDisk/frames:500$',
     r'BM_WriteAndSyncFloor/frames:500$', 0.8, True, None),
    ('Store of 40 KB, both syncs: share of write + fsync speed', r'BM_StoreOnDisk/frames:1$',
     r'BM_WriteAndSyncFloor/frames:1$', 0.8, True, None),
    ('Recall of 20 MB: share of read() speed', r'BM_RecallOnDisk/frames:500$',
     r'BM_ReadFloor/frames:500$', 0.5, True, None),
    ('Recall of 40 KB: share of read() speed', r'BM_RecallOnDisk/frames:1$',
     r'BM_ReadFloor/frames:1$', 0.5, True, None),
    ('one object\'s step recorded at 10,000 objects: times at 100', r'BM_RecordStepAtScale/10000$',
     r'BM_RecordStepAtScale/100$', 2.0, False, None),
    ('one object\'s step undone at 10,000 objects: times at 100', r'BM_UndoStepAtScale/10000$',
     r'BM_UndoStepAtScale/100$', 2.0, False, None),
    ('one object\'s step redone at 10,000 objects: times at 100', r'BM_RedoStepAtScale/10000$',
     r'BM_RedoStepAtScale/100$', 2.0, False, None),
] + [('flood_fill of the %s: OpenCV floodFill takes x times as long' % shape.replace('_', ' '),
       r'BM_FloodFill/%s$' % shape, r'BM_OpenCvFloodFill/%s$' % shape, 5.0, True, None)
      for shape in ('empty_screen', 'horizontal_comb', 'vertical_comb', 'alternating_comb',
                    'spiral', 'maze', 'small_cells')] + [
    ('frame of long chords: ns per pixel, times its pixel replay',
     r'BM_DrawAndCopyHeaviestFrame/chords:1$', r'BM_HeaviestFramePixelFloor$', 2.0, False,
     'pixels'),
    # The in-between of two such frames draws as many pixels as either frame, more than 2 ms
    # allow here: it is judged against drawing the frame itself, the in-between's own work.
    ('one in-between of two frames of long chords shown: times the frame drawn',
     r'BM_ShowOneInBetween/chords:1$', r'BM_DrawAndCopyHeaviestFrame/chords:1$', 1.25, False,
     None),
]

def show_time(s):
    for unit, scale in (('s', 1.0), ('ms', 1e-3), ('us', 1e-6)):
        if s >= scale:
            return '%.3g %s' % (s / scale, unit)
    return '%.3g ns' % (s / 1e-9)

def show(kind, v):
    if kind in ('time', 'seconds'):
        return show_time(v)
    if kind == 'rate':
        return '%.0f MB/s' % (v / 1e6)
    if kind == 'per_second':
        return '%.1f /s' % v
    if kind.startswith('bytes'):
        return '%.1f KB' % (v / 1e3)
    return '%.2f %%' % v

rows, used = [], set()
for what, pattern, kind, budget in BUDGETS:
    if kind in ('seconds', 'percent', 'per_second'):
        if pattern in extra:
            v = extra[pattern]
            rows.append((what, show(kind, v), show(kind, budget), 'over' if v > budget else ''))
        else:
            rows.append((what, 'missing', show(kind, budget), ''))
        continue
    found = [b for b in runs if re.match(pattern, b['name'])]
    if not found:
        rows.append((what, 'missing', show(kind, budget), ''))
    for b in found:
        used.add(b['name'])
        if kind == 'rate':
            v = b.get('bytes_per_second', 0.0)
            over = v < budget
        elif kind.startswith('bytes:'):
            v = float(b.get(kind.split(':', 1)[1], 0.0))
            over = v > budget
        else:
            v = b['real_time'] * SCALE[b.get('time_unit', 'ns')]
            over = v > budget
        label = what if len(found) == 1 else '%s (%s)' % (what, b['name'].split('/', 1)[-1])
        rows.append((label, show(kind, v), show(kind, budget), 'over' if over else ''))
def show_start(unit, v):
    if unit == 'count':
        return '%.0f' % v
    if unit == 'kB':
        return '%.1f MB' % (v / 1024)
    return show_time(v)

for what, figure, budget_of, unit in START_BUDGETS:
    try:
        v, budget = extra[figure], budget_of(extra)
    except KeyError:
        rows.append((what, 'missing', '-', ''))
        continue
    rows.append((what, show_start(unit, v), show_start(unit, budget), 'over' if v > budget else ''))
for what, figure, unit in YARDSTICKS:
    if figure in extra:
        rows.append(('yardstick: ' + what, show_start(unit, extra[figure]), '-', ''))

def real_seconds(b):
    return b['real_time'] * SCALE[b.get('time_unit', 'ns')]

for what, measured, yardstick, target, at_least, per in RATIOS:
    m = [b for b in runs if re.match(measured, b['name'])]
    y = [b for b in runs if re.match(yardstick, b['name'])]
    if not m or not y:
        rows.append((what, 'missing', ('>= ' if at_least else '<= ') + '%g' % target, ''))
        continue
    used.update((m[0]['name'], y[0]['name']))
    tm, ty = real_seconds(m[0]), real_seconds(y[0])
    ratio = ty / tm if at_least else tm / ty
    figure = '%.2f' % ratio
    if per:
        pixels = m[0].get(per) or y[0].get(per) or 0
        if pixels:
            figure = '%.2f ns, %.2f' % (tm / pixels * 1e9, ratio)
    over = ratio < target if at_least else ratio > target
    rows.append((what, figure, ('>= ' if at_least else '<= ') + '%g' % target, 'over' if over else ''))
# Peak memory as times a file's size: (what, figure in kB, file size in bytes, target).
MEMORY_RATIOS = [
    ('peak memory, largest file recalled in parts and one step: times the file',
     'largest_file_peak_rss', 'largest_file', 1.5),
    ('peak memory from the end of its reading on: times the file', 'largest_file_history_peak_rss',
     'largest_file', 1.5),
]
for what, figure, size, target in MEMORY_RATIOS:
    if figure not in extra or not extra.get(size):
        rows.append((what, 'missing', '<= %g' % target, ''))
        continue
    ratio = extra[figure] * 1024 / extra[size]
    rows.append((what, '%.2f' % ratio, '<= %g' % target, 'over' if ratio > target else ''))
# Whole-process figures against another of the same run: (what, figure, yardstick, target).
# The MP4's file is judged by its size before its encoder was made faster (1,465,377 bytes).
PROCESS_RATIOS = [
    ('100-frame MP4 render on one core: times the GIF render', 'mp4_render', 'gif_render', 5.0),
]
for what, figure, yardstick, target in PROCESS_RATIOS:
    if figure not in extra or not extra.get(yardstick):
        rows.append((what, 'missing', '<= %g' % target, ''))
        continue
    ratio = extra[figure] / extra[yardstick]
    rows.append((what, '%.2f' % ratio, '<= %g' % target, 'over' if ratio > target else ''))
if 'mp4_bytes' in extra:
    size = extra['mp4_bytes']
    rows.append(('that MP4 file', '%.2f MB' % (size / 1e6), '1.47 MB',
                 'over' if size > 1465377 else ''))
else:
    rows.append(('that MP4 file', 'missing', '1.47 MB', ''))
for b in runs:
    if b['name'] not in used:
        figure = show('time', b['real_time'] * SCALE[b.get('time_unit', 'ns')])
        if 'bytes_per_second' in b:
            figure += ', ' + show('rate', b['bytes_per_second'])
        rows.append((b['name'], figure, '-', ''))
if not runs:
    rows.append(('Google Benchmark runs', 'missing', '-', ''))

width = max(len(r[0]) for r in rows)
print('%-*s  %14s  %12s' % (width, 'figure', 'measured', 'budget'))
for what, measured, budget, mark in rows:
    print('%-*s  %14s  %12s  %s' % (width, what, measured, budget, mark))
EOF
