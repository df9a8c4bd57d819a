#!/usr/bin/env bash
# The onion skin's cost, measured as window_cpu.sh measures: the editor's processor time in a
# 1280 x 960 window under a virtual X server, over 10 seconds, in percent of one core (and the X
# server's). The editor opens the walk sample (eight frames); each figure is taken with the onion
# skin off and with both ghosts on (F2 twice): idle, then while `.` and `,` step between two
# frames ten times a second each (twenty frame changes a second).
# Usage: onion_cpu.sh PATH_TO_ZAVOTEL. Needs Xvfb and xdotool.
set -u

BIN=${1:?usage: onion_cpu.sh PATH_TO_ZAVOTEL}
SECONDS_MEASURED=${ZAVOTEL_CPU_SECONDS:-10}
SAMPLE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../samples" && pwd)/WALK4.zvt"
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/cpu_measure.sh"
require_tools Xvfb xdotool

XVFB_PID=""
APP_PID=""
STEPPER_PID=""
cleanup() {
    [ -n "$STEPPER_PID" ] && kill "$STEPPER_PID" 2>/dev/null && wait "$STEPPER_PID" 2>/dev/null
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"
start_xvfb /dev/null || {
    echo "could not start Xvfb" >&2
    exit 1
}


# `.` then `,` ten times a second each, until killed.
step_frames() {
    while :; do
        xdotool key period
        sleep 0.05
        xdotool key comma
        sleep 0.05
    done
}

run() {
    local label=$1 f2_presses=$2 i
    "$BIN" --no-sound --scale 4 "$SAMPLE" >/dev/null 2>&1 &
    APP_PID=$!
    sleep 3
    WID=$(xdotool search --classname '^zavotel$' | head -n 1)
    [ -n "$WID" ] || {
        echo "no window of the editor appeared" >&2
        exit 1
    }
    xdotool windowfocus --sync "$WID"
    xdotool key --clearmodifiers period
    for i in $(seq "$f2_presses"); do
        xdotool key F2
    done
    sleep 1
    measure "idle, $label"
    step_frames &
    STEPPER_PID=$!
    measure "frames, $label"
    kill "$STEPPER_PID" && wait "$STEPPER_PID" 2>/dev/null
    STEPPER_PID=""
    kill "$APP_PID" && wait "$APP_PID" 2>/dev/null
    APP_PID=""
}

run "skin off" 0
run "skin on" 2
