#!/usr/bin/env bash
# The editor's processor time in a 1280 x 960 window under a virtual X server, where OpenGL is
# drawn by the processor: idle, then while Line Delete blinks a segment (about 20 pictures a
# second). Each figure is the user and system time of the editor's process (and of the X server)
# over 10 seconds, in percent of one core.
# Usage: window_cpu.sh PATH_TO_ZAVOTEL. Needs Xvfb and xdotool.
set -u

BIN=${1:?usage: window_cpu.sh PATH_TO_ZAVOTEL}
SECONDS_MEASURED=10
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/cpu_measure.sh"
require_tools Xvfb xdotool

XVFB_PID=""
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"
start_xvfb /dev/null || {
    echo "could not start Xvfb" >&2
    exit 1
}

"$BIN" --no-sound --scale 4 >/dev/null 2>&1 &
APP_PID=$!
sleep 3
WID=$(xdotool search --classname '^zavotel$' | head -n 1)
[ -n "$WID" ] || {
    echo "no window of the editor appeared" >&2
    exit 1
}


measure idle

# A freehand line becomes an object; Line Delete loads it and blinks the segment under the
# pointer for as long as the pointer rests.
xdotool windowfocus --sync "$WID"
xdotool mousemove --window "$WID" 640 480 click 1
sleep 0.5
xdotool mousedown 1
sleep 0.1
for _ in $(seq 40); do
    xdotool mousemove_relative -- 4 0
    sleep 0.01
done
xdotool mouseup 1
sleep 0.5
xdotool key --clearmodifiers l
sleep 1
measure blink
