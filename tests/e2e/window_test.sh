#!/usr/bin/env bash
# End-to-end check of the editor's window under a virtual X server: the host options, the window,
# capturing the mouse, the arrow following relative pointer motion in the 4:3 picture, resizing,
# quitting with q, and drawing: a freehand line, an object, the Line menu's rubber band, with
# the status line read back off the screenshot; Ctrl+F5 saving the screen as numbered PNGs, exact
# and (--screenshot-aspect) as the monitor showed it; a box painted inside, its fill seen in
# colour, in monochrome and in colour again; then two frames played with g, each seen in turn, and
# stopped with a key; Ctrl+F6 and Ctrl+F7 writing them as a GIF and an MP4 that decode to them;
# the onion skin (F2) showing the first frame's ghost beside the second frame but not in a
# screenshot, and the help card (F1) closed by a key that runs no command. The editor runs in a
# scratch directory. Usage: window_test.sh PATH_TO_ZAVOTEL [PATH_TO_FONT_TABLE
# [PATH_TO_VIDEO_PROBE]] (without the font table the drawing checks are skipped, without the
# probe the export check). Exits 77 (skipped) when the X tools are missing.
#
# The steps are small functions over shared variables (DISPLAY, WID, the picture rectangle), so
# further checks can be added as steps: take a screenshot, then ask screen_probe.py about it.

set -u

BIN=${1:?usage: window_test.sh PATH_TO_ZAVOTEL [PATH_TO_FONT_TABLE]}
FONT_TABLE_BIN=${2:-}
VIDEO_PROBE_BIN=${3:-}
HERE=$(cd "$(dirname "$0")" && pwd)
PROBE="$HERE/screen_probe.py"
SKIP=77
TOLERANCE=2 # screen pixels of slack around an expected position

# Window titles are UTF-8; xdotool matches them only in a UTF-8 locale.
export LC_ALL=C.UTF-8

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""
WID=""
SHOT=""

cleanup() {
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
        kill "$APP_PID" 2>/dev/null
        wait "$APP_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$WORK/editor.err" ]; then
        echo "--- the editor's stderr:" >&2
        cat "$WORK/editor.err" >&2
    fi
    exit 1
}

step() { echo "== $*"; }

require_tools() {
    local tool
    for tool in Xvfb xdotool xwd convert python3; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit $SKIP
        fi
    done
    [ -x "$BIN" ] || fail "no editor at $BIN"
    # The editor runs in the scratch directory, where its screenshots go.
    BIN="$(cd "$(dirname "$BIN")" && pwd)/$(basename "$BIN")"
}

# Runs the editor without a display and expects `status` and a first stderr line matching
# `pattern`.
expect_refusal() {
    local status=$1 pattern=$2
    shift 2
    local got
    env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" "$@" >"$WORK/refusal.out" 2>"$WORK/refusal.err"
    got=$?
    [ "$got" -eq "$status" ] || fail "zavotel $* exited with $got, expected $status"
    head -n 1 "$WORK/refusal.err" | grep -q -- "$pattern" ||
        fail "zavotel $*: first line of stderr was '$(head -n 1 "$WORK/refusal.err")'"
}

check_options() {
    step "host options"
    "$BIN" --version | grep -q '^zavotel [0-9]' || fail "--version"
    "$BIN" --help | grep -q -- '--mouse-speed' || fail "--help"
    "$BIN" --help | head -n 1 | grep -q '^Usage: zavotel ' || fail "--help begins with the usage"
    "$BIN" --help | grep -q -- '^  --fps N  *playback speed' || fail "--help on --fps"
    "$BIN" --help | grep -q -- '--joystick' || fail "--help names --joystick"
    expect_refusal 2 '^zavotel: The following argument was not expected: --foo$' --foo
    expect_refusal 2 '^zavotel: --scale: Value 0 not in range 1 to 16$' --scale 0
    expect_refusal 2 '^zavotel: --scale' --scale
    expect_refusal 2 '^zavotel: --mouse-speed' --mouse-speed 5x
    expect_refusal 2 '^zavotel: --pool-size' --pool-size=-1
    expect_refusal 2 '^zavotel: --fps: Value 61 not in range 1 to 60$' --fps 61
    expect_refusal 2 '^zavotel: --fps' --fps 0
    expect_refusal 2 '^zavotel: --fps: abc is not a number$' --fps abc
    expect_refusal 2 '^zavotel: only one animation file can be named$' a.zvt B.ZVT
    expect_refusal 1 '^zavotel: samples/WALK4: no such animation file$' samples/WALK4
    expect_refusal 1 '^zavotel: no display found' --no-sound
}

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_xvfb_or_fail() {
    step "starting Xvfb"
    start_xvfb "$WORK/xvfb.log" 1024x768x24 || fail "could not start Xvfb: $(tail -n 3 "$WORK/xvfb.log")"
}

# The editor runs in its own directory, which is its working path.
RUN_DIR="$WORK/run"

start_editor() {
    step "starting the editor $*"
    mkdir -p "$RUN_DIR"
    # The recovery copy goes to the scratch directory, never to the user's own state directory.
    (cd "$RUN_DIR" && XDG_STATE_HOME="$WORK/state" exec "$BIN" ${SOUND_OPTION---no-sound} "$@") \
        >"$WORK/editor.out" 2>"$WORK/editor.err" &
    APP_PID=$!
    local tries
    for tries in $(seq 100); do
        # xdotool's name search misses UTF-8 titles; the class is plain ASCII.
        WID=$(xdotool search --classname '^zavotel$' 2>/dev/null | head -n 1)
        [ -n "$WID" ] && break
        kill -0 "$APP_PID" 2>/dev/null || fail "the editor ended before its window appeared"
        sleep 0.1
    done
    [ -n "$WID" ] || fail "no window of the editor appeared"
    # The title may begin with the file's name once a file named on the command line is read.
    title | grep -qE '^(.+ — )?Zavotel — ' || fail "window title '$(title)'"
    # The title banner holds the text screen for a second before the drawing screen comes.
    sleep 1.5
}

# Sets WIN_X, WIN_Y, WIN_W, WIN_H and the picture rectangle PIC_X, PIC_Y, PIC_W, PIC_H (screen
# coordinates): the largest 4:3 rectangle in the window, centred.
read_geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    WIN_X=$X WIN_Y=$Y WIN_W=$WIDTH WIN_H=$HEIGHT
    if [ $((WIN_W * 3)) -gt $((WIN_H * 4)) ]; then
        PIC_H=$WIN_H
        PIC_W=$((WIN_H * 4 / 3))
    else
        PIC_W=$WIN_W
        PIC_H=$((WIN_W * 3 / 4))
    fi
    PIC_X=$((WIN_X + (WIN_W - PIC_W) / 2))
    PIC_Y=$((WIN_Y + (WIN_H - PIC_H) / 2))
}

# Screen coordinates of the left or top edge of logical pixel column x or row y.
screen_x() { echo $((PIC_X + $1 * PIC_W / 320)); }
screen_y() { echo $((PIC_Y + $1 * PIC_H / 200)); }

screenshot() {
    SHOT="$WORK/$1.ppm"
    xwd -root -silent | convert xwd:- "ppm:$SHOT" || fail "screenshot $1"
}

# The bounding box of the lit pixels in the drawing area (below the menu bar, above the status
# line), as "min_x min_y max_x max_y count".
drawing_area_box() {
    local top bottom
    top=$(screen_y 9)
    bottom=$(screen_y 191)
    python3 "$PROBE" bright-box "$SHOT" "$PIC_X" "$top" "$PIC_W" $((bottom - top))
}

near() { [ $(($1 - $2)) -le $TOLERANCE ] && [ $(($2 - $1)) -le $TOLERANCE ]; }

# The cursor arrow is the only thing in the empty drawing area; its tip is at logical (x, y) and
# it covers x .. x + 4 and y - 4 .. y. Retries for a moment while the picture catches up.
expect_arrow_at() {
    local x=$1 y=$2 want box tries
    want="$(screen_x "$x") $(screen_y $((y - 4))) $(($(screen_x $((x + 5))) - 1)) $(($(screen_y $((y + 1))) - 1))"
    for tries in $(seq 20); do
        screenshot "arrow"
        box=$(drawing_area_box)
        set -- $box
        if [ "$box" != none ]; then
            local w1 w2 w3 w4
            read -r w1 w2 w3 w4 <<<"$want"
            if near "$1" "$w1" && near "$2" "$w2" && near "$3" "$w3" && near "$4" "$w4"; then
                echo "   arrow at logical ($x, $y): lit box $1,$2 .. $3,$4"
                return
            fi
        fi
        sleep 0.1
    done
    fail "arrow expected at logical ($x, $y), screen box $want; lit box in the drawing area: $box"
}

title() { xdotool getwindowname "$WID"; }

# Waits up to 3 s for the title to match `pattern` after `what`.
wait_for_title() {
    local pattern=$1 what=$2 tries
    for tries in $(seq 30); do
        title | grep -q "$pattern" && return
        sleep 0.1
    done
    fail "title after $what: '$(title)'"
}

capture_mouse() {
    step "capturing the mouse"
    title | grep -q 'click in the window' || fail "title before capture: '$(title)'"
    xdotool windowfocus --sync "$WID"
    xdotool mousemove --window "$WID" $((WIN_W / 2)) $((WIN_H / 2)) click 1
    wait_for_title 'mouse captured; Ctrl+F10 releases it' "the click"
}

# Moves the host pointer by (dx, dy) screen pixels in steps of at most 4 pixels, which the X
# server passes on without acceleration.
move_mouse() {
    local dx=$1 dy=$2 sx sy
    while [ "$dx" -ne 0 ] || [ "$dy" -ne 0 ]; do
        sx=$((dx > 4 ? 4 : (dx < -4 ? -4 : dx)))
        sy=$((dy > 4 ? 4 : (dy < -4 ? -4 : dy)))
        xdotool mousemove_relative -- "$sx" "$sy"
        dx=$((dx - sx))
        dy=$((dy - sy))
        sleep 0.01
    done
}

# Logical units that `pixels` of motion give across a picture `size` pixels long covering `units`
# logical pixels (fractions are carried, so the total is the whole part of the exact sum).
units_for() { echo $(($1 * $3 / $2)); }

release_mouse() {
    step "Ctrl+F10 releases the mouse"
    xdotool key --clearmodifiers ctrl+F10
    wait_for_title 'click in the window' "Ctrl+F10"
}

# Waits up to 5 s for the editor to end and expects status 0.
expect_clean_exit() {
    local tries status
    for tries in $(seq 50); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "the editor did not end within 5 s of $1"
    wait "$APP_PID"
    status=$?
    APP_PID=""
    [ "$status" -eq 0 ] || fail "the editor ended with status $status after $1"
}

# Ctrl+F5 and the title's note: sets SAVED to the PNG's path, which must be `name` in the
# scratch directory, and SAVED_PPM to its pixels.
save_screenshot() {
    local name=$1
    xdotool key --clearmodifiers ctrl+F5
    wait_for_title "saved .*$name" "Ctrl+F5"
    SAVED=$(title | sed -n 's/.* saved \(.*\.png\).*/\1/p')
    [ "$SAVED" = "$RUN_DIR/$name" ] || fail "the screenshot went to '$SAVED', expected $RUN_DIR/$name"
    [ -s "$SAVED" ] || fail "no file $SAVED"
    SAVED_PPM="$WORK/saved_png.ppm"
    convert "$SAVED" "ppm:$SAVED_PPM" || fail "cannot read $SAVED"
}

expect_png_header() {
    local got
    got=$(python3 "$PROBE" png-header "$SAVED")
    [ "$got" = "$1" ] || fail "$SAVED: size and colour type '$got', expected '$1'"
}

quit_with_q() {
    step "quitting with q"
    xdotool windowfocus --sync "$WID"
    xdotool key --clearmodifiers q
    expect_clean_exit q
}

# With a word on the command line the joystick is read; without one attached the pointer stays
# at (100, 100) and one warning says so. A request to close (SDL turns SIGTERM into one, as it
# does the window's close button) quits like q.
check_joystick_mode() {
    step "joystick mode without a joystick"
    # With sound, so that what the sound libraries print while they look for a device shows.
    SOUND_OPTION="" start_editor stick --screenshot-aspect
    read_geometry
    title | grep -q 'joystick, chosen by the word "stick"; start without it to use the mouse' ||
        fail "title in joystick mode: '$(title)'"
    [ "$(grep -c 'no joystick found' "$WORK/editor.err")" -eq 1 ] || fail "joystick warning"
    # The sound libraries' own lines stay off standard error: only the editor's lines are there.
    if grep -v '^zavotel: ' "$WORK/editor.err"; then fail "lines of a library on standard error"; fi
    expect_arrow_at 100 100
    step "Ctrl+F5 with --screenshot-aspect saves the 4:3 picture"
    save_screenshot zavotel-0001.png
    expect_png_header "640 480 3"
    local box
    box=$(python3 "$PROBE" bright-box "$SAVED_PPM" 0 22 640 436)
    set -- $box
    [ "$box" != none ] && near "$1" 200 && near "$2" 230 && near "$3" 209 && near "$4" 241 ||
        fail "the arrow in the 640 x 480 screenshot covers '$box', expected about 200 230 209 241"
    echo "   $SAVED: 640 x 480, arrow at $1,$2 .. $3,$4"
    step "a close request quits"
    kill -TERM "$APP_PID"
    expect_clean_exit "a close request"
}

# The logical position the pointer was last sent to; kept by home_pointer and go_to.
LX=100
LY=100

# Sends the pointer to logical (1, 1): the mouse stops at the screen's edges, so enough motion
# up and to the left lands exactly there.
home_pointer() {
    local i
    for i in $(seq 30); do
        xdotool mousemove_relative -- -24 -24
    done
    sleep 0.2
    LX=1
    LY=1
}

# Moves the pointer to about logical (x, y) (within a unit: the host carries fractions).
go_to() {
    local x=$1 y=$2 px py
    px=$(((x - LX) * PIC_W / 320))
    py=$(((y - LY) * PIC_H / 200))
    move_mouse "$px" "$py"
    LX=$x
    LY=$y
    sleep 0.05
}

# The text of `count` cells of text row `row` from `column`, read off the last screenshot.
screen_text() {
    python3 "$PROBE" text "$SHOT" "$WORK/font.txt" "$PIC_X" "$PIC_Y" "$PIC_W" "$PIC_H" 40 "$@"
}

# Fails unless most of the logical pixels along the segment are lit in the last screenshot.
expect_segment() {
    local lit total
    read -r lit total <<<"$(python3 "$PROBE" segment "$SHOT" "$PIC_X" "$PIC_Y" "$PIC_W" "$PIC_H" "$@")"
    [ $((lit * 10)) -ge $((total * 9)) ] || fail "segment $* shows $lit of $total pixels lit"
    echo "   segment $*: $lit of $total pixels lit"
}

expect_status() {
    local want=$1 got tries
    for tries in $(seq 20); do
        screenshot "status"
        got=$(screen_text 24 9 ${#want})
        [ "$got" = "$want" ] && {
            echo "   status line: '$got'"
            return
        }
        sleep 0.1
    done
    fail "status line '$got', expected '$want'"
}

click_left() {
    xdotool mousedown 1
    sleep 0.08
    xdotool mouseup 1
    sleep 0.15
}

# A freehand line from logical (x1, y1) to (x2, y2): the left button held while the pointer
# moves, as the pen draws it.
drag_line() {
    go_to "$1" "$2"
    xdotool mousedown 1
    sleep 0.1
    go_to "$3" "$4"
    xdotool mouseup 1
    sleep 0.3
}

# A line entry of two clicks, at logical (x1, y1) and (x2, y2), ended by the right button: one
# segment with the rubber band, or a box in box mode.
click_entry() {
    go_to "$1" "$2"
    click_left
    go_to "$3" "$4"
    click_left
    xdotool click 3
    sleep 0.3
}

check_drawing() {
    if [ -z "$FONT_TABLE_BIN" ]; then
        echo "   (no font table given: the drawing checks are skipped)"
        return
    fi
    "$FONT_TABLE_BIN" >"$WORK/font.txt" || fail "font table"
    step "drawing: a freehand line with the left button held"
    # Three frames a second: slow enough for a screenshot of each frame that playback shows.
    start_editor --fps 3
    read_geometry
    capture_mouse
    expect_status "Lines=  0  O=0 F=0 Cf=1 P"
    home_pointer
    drag_line 40 60 200 60
    screenshot "freehand"
    expect_segment 44 60 196 60
    local count
    count=$(screen_text 24 15 3)
    [ "${count// /}" -ge 1 ] 2>/dev/null || fail "segment count '$count' after the freehand line"
    echo "   segments in the workspace: $count"

    step "z closes the workspace into an object"
    xdotool key --clearmodifiers z
    expect_status "Lines=  0  O=1 F=0 Cf=1 P"
    expect_segment 44 60 196 60

    step "the Line menu's *Rubberband, three clicks and the right button"
    go_to 150 5
    xdotool mousedown 3
    sleep 0.15
    xdotool mouseup 3
    sleep 0.1
    go_to 233 28 # right of the label, inside the box
    sleep 0.2
    screenshot "menu"
    [ "$(screen_text 3 18 11)" = "*Rubberband" ] || fail "Line menu item 2 reads '$(screen_text 3 18 11)'"
    click_left
    expect_status "Lines=  0  O=1 F=0 Cf=1 R"
    go_to 60 100
    click_left
    go_to 120 100
    click_left
    go_to 120 160
    click_left
    go_to 200 170
    xdotool click 3
    sleep 0.3
    expect_status "Lines=  2  O=1 F=0 Cf=1 R"
    expect_segment 60 100 120 100
    expect_segment 120 100 120 160
    # No band is left from the last point to the pointer.
    local lit total
    read -r lit total <<<"$(python3 "$PROBE" segment "$SHOT" "$PIC_X" "$PIC_Y" "$PIC_W" "$PIC_H" 125 162 190 168)"
    [ "$lit" -le 2 ] || fail "a band is left on the screen ($lit pixels lit)"

    step "Ctrl+F5 saves the screen's exact pixels under the next free number"
    save_screenshot zavotel-0002.png
    expect_png_header "320 200 3"
    screenshot "saved"
    local mismatched total
    read -r mismatched total <<<"$(python3 "$PROBE" saved-picture "$SHOT" "$SAVED_PPM" "$PIC_X" "$PIC_Y" "$PIC_W" "$PIC_H")"
    [ "$mismatched" -eq 0 ] || fail "$mismatched of $total saved pixels differ from the screen"
    echo "   $SAVED: all $total pixels as on the screen"
    save_screenshot zavotel-0003.png
    [ -s "$RUN_DIR/zavotel-0002.png" ] || fail "the second screenshot replaced the first"
    check_paint
    check_playback
    check_export
    check_overlays
    quit_with_q
}

# The mean colour of the logical rectangle (x1, y1)-(x2, y2), within the last screenshot.
area_mean() {
    local left top right bottom
    left=$(screen_x "$1")
    top=$(screen_y "$2")
    right=$(screen_x $(($3 + 1)))
    bottom=$(screen_y $(($4 + 1)))
    python3 "$PROBE" mean "$SHOT" "$left" "$top" $((right - left)) $((bottom - top))
}

# Fails unless the mean colour of the logical rectangle is within 24 of "r g b" in each channel.
# Retries for a moment while the picture catches up.
expect_area_colour() {
    local what=$1 want=$2 got tries r g b wr wg wb
    shift 2
    read -r wr wg wb <<<"$want"
    for tries in $(seq 20); do
        screenshot "area"
        got=$(area_mean "$@")
        read -r r g b <<<"$got"
        if [ "$got" != none ] && [ $((r - wr)) -le 24 ] && [ $((wr - r)) -le 24 ] &&
            [ $((g - wg)) -le 24 ] && [ $((wg - g)) -le 24 ] &&
            [ $((b - wb)) -le 24 ] && [ $((wb - b)) -le 24 ]; then
            echo "   $what: mean colour $got"
            return
        fi
        sleep 0.1
    done
    fail "$what: mean colour '$got' of logical $*, expected about '$want'"
}

check_paint() {
    step "a box, painted inside with colour 2"
    xdotool key --clearmodifiers z
    expect_status "Lines=  0  O=2 F=0 Cf=1 R"
    xdotool key --clearmodifiers b
    click_entry 200 100 280 150
    expect_status "Lines=  4  O=2 F=0 Cf=1 R"
    xdotool key --clearmodifiers P
    sleep 0.4
    screenshot "colour_question"
    [ "$(screen_text 0 0 7)" = "Color ?" ] || fail "the colour question reads '$(screen_text 0 0 7)'"
    # The swatches: colour 1 of the start-up palette is cyan.
    expect_area_colour "the first swatch" "0 170 170" 90 24 130 36
    xdotool type 2
    xdotool key Return
    sleep 0.3
    go_to 240 125
    click_left
    sleep 0.3
    expect_status "Lines=  0  O=3 F=0 Cf=1 R"
    # Colour 2 of the start-up palette is magenta; the arrow is at the pointer, out of these.
    expect_area_colour "inside the painted box" "170 0 170" 205 130 230 145
    expect_area_colour "outside the box" "0 0 0" 20 130 50 145

    step "monochrome and back: the fill is drawn again each time"
    xdotool key --clearmodifiers bracketright
    # Monochrome fills light every other physical pixel: half white on average.
    expect_area_colour "inside the box in monochrome" "127 127 127" 205 130 230 145
    expect_area_colour "outside the box in monochrome" "0 0 0" 20 130 50 145
    xdotool key --clearmodifiers bracketleft
    expect_area_colour "inside the box in colour again" "170 0 170" 205 130 230 145

    step "c: a white background with green, red and brown; a mode switch resets it"
    xdotool key --clearmodifiers c
    expect_area_colour "outside the box after c" "255 255 255" 20 130 50 145
    expect_area_colour "inside the box after c" "170 0 0" 205 130 230 145
    xdotool key --clearmodifiers bracketright
    xdotool key --clearmodifiers bracketleft
    expect_area_colour "outside the box after two switches" "0 0 0" 20 130 50 145
    # Lines again rather than boxes for what follows.
    xdotool key --clearmodifiers b
}

# How many of the pixels along the segment are lit in the last screenshot, in tenths.
segment_tenths() {
    local lit total
    read -r lit total <<<"$(python3 "$PROBE" segment "$SHOT" "$PIC_X" "$PIC_Y" "$PIC_W" "$PIC_H" "$@")"
    echo $((lit * 10 / total))
}

# Which of the two frames the last screenshot shows: A (the line at y 60), B (the line at y 180),
# or "none" or "both".
frame_shown() {
    local a b
    a=$(segment_tenths 44 60 196 60)
    b=$(segment_tenths 154 180 296 180)
    if [ "$a" -ge 9 ] && [ "$b" -le 1 ]; then
        echo A
    elif [ "$b" -ge 9 ] && [ "$a" -le 1 ]; then
        echo B
    elif [ "$a" -ge 9 ]; then
        echo both
    else
        echo none
    fi
}

# The drawing so far becomes frame A with +; a line at y 180 becomes frame B; g plays them, each
# is seen on the screen in turn, and a key stops the playback without being run as a command.
check_playback() {
    step "+ stores frame A and clears the screen"
    xdotool key --clearmodifiers plus
    sleep 0.3
    screenshot "after_add"
    [ "$(frame_shown)" = none ] || fail "the screen after + shows $(frame_shown)"

    step "frame B: a line at y 180, then +"
    click_entry 150 180 300 180
    screenshot "frame_b"
    [ "$(frame_shown)" = B ] || fail "frame B drawn, the screen shows $(frame_shown)"
    xdotool key --clearmodifiers plus
    sleep 0.3

    step "g plays the two frames in turn"
    xdotool key --clearmodifiers g
    local seen="" tries shown
    for tries in $(seq 40); do
        screenshot "playing"
        shown=$(frame_shown)
        case "$shown" in
        A | B) [ "${seen: -1}" = "$shown" ] || seen="$seen$shown" ;;
        *) fail "playback showed $shown" ;;
        esac
        [ ${#seen} -ge 4 ] && break
        sleep 0.05
    done
    echo "   frames seen in turn: $seen"
    [ ${#seen} -ge 4 ] || fail "playback showed only '$seen' in 40 screenshots"

    step "a key stops the playback and is not run (e would erase the screen)"
    xdotool key --clearmodifiers e
    sleep 0.8
    screenshot "stopped"
    local stopped
    stopped=$(frame_shown)
    case "$stopped" in A | B) ;; *) fail "after the stop the screen shows $stopped" ;; esac
    [ "$(screen_text 0 2 3)" = "Gen" ] || fail "menu bar after the stop: '$(screen_text 0 2 3)'"
    sleep 1
    screenshot "still_stopped"
    [ "$(frame_shown)" = "$stopped" ] || fail "frame $stopped, then $(frame_shown): still playing"
    echo "   stopped on frame $stopped, with the menu bar"
}

# Ctrl+F6 and Ctrl+F7 write the two frames as zavotel-0001.gif and zavotel-0001.mp4, and the
# video's frames are the GIF's.
check_export() {
    if [ -z "$VIDEO_PROBE_BIN" ]; then
        echo "   (no video probe given: the export check is skipped)"
        return
    fi
    step "Ctrl+F6 writes the animation as a GIF, Ctrl+F7 as an MP4"
    xdotool key --clearmodifiers ctrl+F6
    wait_for_title "saved .*zavotel-0001.gif" "Ctrl+F6"
    xdotool key --clearmodifiers ctrl+F7
    wait_for_title "saved .*zavotel-0001.mp4" "Ctrl+F7"
    local frames gif_frames mismatched pixels
    read -r _ frames gif_frames _ mismatched <<<"$("$VIDEO_PROBE_BIN" "$RUN_DIR/zavotel-0001.mp4" "$RUN_DIR/zavotel-0001.gif")"
    [ "$frames" = 2 ] && [ "$gif_frames" = 2 ] ||
        fail "the MP4 holds '$frames' frames and the GIF '$gif_frames', expected 2 each"
    # The 640 x 480 frames match the GIF's pixels but for a few at the edges of the lines.
    pixels=$((2 * 640 * 480))
    [ "$mismatched" -le $((pixels / 100)) ] ||
        fail "$mismatched of $pixels video pixels differ from the GIF's"
    echo "   2 frames in each; $mismatched of $pixels video pixels differ from the GIF's"
}

# The colour of logical pixel (x, y)'s centre in the last screenshot, as "r g b".
logical_pixel() {
    python3 "$PROBE" pixel "$SHOT" $((PIC_X + (2 * $1 + 1) * PIC_W / 640)) $((PIC_Y + (2 * $2 + 1) * PIC_H / 400))
}

# On frame B, F2 shows frame A's line as a faint red ghost on the background, F2 twice more
# takes it away; a screenshot meanwhile holds the screen alone. F1 shows the help card over the
# window, and the next key closes it without being run (e would erase the screen).
check_overlays() {
    step "F2: the ghost of frame A beside frame B"
    xdotool key --clearmodifiers period
    sleep 0.4
    screenshot "frame_b_again"
    [ "$(frame_shown)" = B ] || fail "after . the screen shows $(frame_shown)"
    xdotool key F2
    wait_for_title 'onion skin: previous frame' "F2"
    local tries r g b
    for tries in $(seq 20); do
        screenshot "onion"
        [ "$(frame_shown)" = both ] && break
        sleep 0.1
    done
    [ "$(frame_shown)" = both ] || fail "with the onion skin on the screen shows $(frame_shown)"
    # The freehand line lies within a pixel of row 60: its reddest pixel there.
    local dy pr pg pb
    r=0 g=0 b=0
    for dy in -1 0 1; do
        read -r pr pg pb <<<"$(logical_pixel 120 $((60 + dy)))"
        [ "$pr" -gt "$r" ] && r=$pr g=$pg b=$pb
    done
    [ "$r" -gt 60 ] && [ "$r" -lt 170 ] && [ $((g * 2)) -lt "$r" ] && [ $((b * 2)) -lt "$r" ] ||
        fail "the ghost of frame A is $r $g $b, expected a faint red"
    echo "   frame A's ghost: $r $g $b"
    expect_segment 154 180 296 180

    step "Ctrl+F5 with the onion skin on saves the screen alone"
    save_screenshot zavotel-0004.png
    local saved
    saved=$(python3 "$PROBE" mean "$SAVED_PPM" 100 59 40 3)
    [ "$saved" = "0 0 0" ] || fail "the screenshot holds $saved where the ghost is shown"

    step "F2 twice more: no ghost"
    xdotool key F2
    wait_for_title 'onion skin: previous and next frame' "the second F2"
    xdotool key F2
    for tries in $(seq 20); do
        title | grep -q 'onion skin' || break
        sleep 0.1
    done
    title | grep -q 'onion skin' && fail "title after the third F2: '$(title)'"
    sleep 0.3
    screenshot "onion_off"
    [ "$(frame_shown)" = B ] || fail "with the onion skin off the screen shows $(frame_shown)"

    step "F1 shows the help card; a key closes it and runs nothing"
    title | grep -q 'F1 help' || fail "the title does not mention F1: '$(title)'"
    xdotool key F1
    # The gap between the card's two columns of keys, near its foot: its paper, dark blue.
    expect_area_colour "the help card" "0 0 128" 157 169 162 174
    xdotool key --clearmodifiers e
    sleep 0.5
    expect_area_colour "where the card was" "0 0 0" 157 169 162 174
    screenshot "card_closed"
    [ "$(frame_shown)" = B ] || fail "after the card the screen shows $(frame_shown): e was run"
}

# Fails unless the segment is gone from the last screenshot (a pixel or two of slack).
expect_no_segment() {
    local lit total
    read -r lit total <<<"$(python3 "$PROBE" segment "$SHOT" "$PIC_X" "$PIC_Y" "$PIC_W" "$PIC_H" "$@")"
    [ "$lit" -le 2 ] || fail "segment $* still shows $lit of $total pixels lit"
    echo "   segment $*: gone"
}

# A freehand line undone with Ctrl+Z and redone with Ctrl+Y, the title saying so; quitting keeps
# it in the recovery copy, and --recover brings it back.
check_undo_and_recovery() {
    [ -n "$FONT_TABLE_BIN" ] || return
    step "undo and redo of a freehand line"
    rm -rf "$RUN_DIR" "$WORK/state"
    start_editor
    read_geometry
    capture_mouse
    home_pointer
    drag_line 40 60 200 60
    screenshot "drawn"
    expect_segment 44 60 196 60
    xdotool key --clearmodifiers ctrl+z
    sleep 0.3
    screenshot "undone"
    expect_no_segment 44 60 196 60
    title | grep -q 'undo: Line' || fail "the title after Ctrl+Z reads '$(title)'"
    xdotool key --clearmodifiers ctrl+y
    sleep 0.3
    screenshot "redone"
    expect_segment 44 60 196 60
    title | grep -q 'redo: Line' || fail "the title after Ctrl+Y reads '$(title)'"
    quit_with_q
    [ -s "$WORK/state/zavotel/recovery.zvr" ] || fail "no recovery copy after quitting"

    step "--recover brings the unstored line back"
    start_editor --recover
    read_geometry
    screenshot "recovered"
    expect_segment 44 60 196 60
    quit_with_q
}

# Types `text` and Enter at a prompt of the editor.
answer() {
    xdotool type --delay 40 -- "$1"
    xdotool key --clearmodifiers Return
    sleep 0.3
}

# A drawing stored with s is there again after a restart, recalled with r, and when the file is
# named on the command line; a file that cannot be read starts the editor empty.
check_store_and_recall() {
    [ -n "$FONT_TABLE_BIN" ] || return
    step "store: a line, an object, a frame, then s"
    rm -rf "$RUN_DIR"
    start_editor
    read_geometry
    capture_mouse
    home_pointer
    drag_line 40 60 200 60
    xdotool key --clearmodifiers z
    xdotool key --clearmodifiers plus
    expect_status "Lines=  0  O=0 F=1 Cf=1"
    xdotool key --clearmodifiers s
    sleep 0.3
    screenshot "store_prompt"
    [ "$(screen_text 0 0 20)" = "Filename for storing" ] ||
        fail "Store's prompt reads '$(screen_text 0 0 20)'"
    answer walk
    [ -s "$RUN_DIR/walk.zvt" ] || fail "no walk.zvt after Store"
    # The title names the file stored, with no mark of unstored work.
    wait_for_title '^walk\.zvt — Zavotel' "Store"
    ls "$RUN_DIR" | grep -v '^walk.zvt$' && fail "Store left other files in its directory"
    echo "   walk.zvt: $(stat -c %s "$RUN_DIR/walk.zvt") bytes"
    # Store leaves the drawing as it was.
    expect_status "Lines=  0  O=0 F=1 Cf=1"
    quit_with_q

    step "recall with r after a restart"
    start_editor
    read_geometry
    expect_status "Lines=  0  O=0 F=0 Cf=1"
    xdotool windowfocus --sync "$WID"
    xdotool key --clearmodifiers r
    sleep 0.2
    answer walk
    expect_status "Lines=  0  O=1 F=1 Cf=1"
    expect_segment 44 60 196 60
    quit_with_q

    step "a file named on the command line"
    mv "$RUN_DIR/walk.zvt" "$WORK/WALK.ZVT"
    start_editor "$WORK/WALK.ZVT"
    read_geometry
    title | grep -q 'joystick' && fail "a named file selected the joystick"
    wait_for_title '^WALK\.ZVT — Zavotel' "a file named on the command line"
    expect_status "Lines=  0  O=1 F=1 Cf=1"
    expect_segment 44 60 196 60
    quit_with_q

    step "a named file that cannot be read"
    start_editor "$WORK/none.zvt"
    read_geometry
    # The error shows for three seconds from the end of the title banner.
    local tries top=""
    for tries in $(seq 20); do
        screenshot "cannot_open"
        top=$(screen_text 0 0 27)
        [ "$top" = "Can't open file ** ERROR **" ] && break
        sleep 0.1
    done
    [ "$top" = "Can't open file ** ERROR **" ] ||
        fail "the top row reads '$top' after an unreadable file"
    expect_status "Lines=  0  O=0 F=0 Cf=1"
    quit_with_q
}

main() {
    require_tools
    check_options
    start_xvfb_or_fail
    start_editor
    read_geometry
    echo "   window ${WIN_W}x${WIN_H} at $WIN_X,$WIN_Y; picture ${PIC_W}x${PIC_H} at $PIC_X,$PIC_Y"

    capture_mouse
    step "the capturing click is not passed on: the arrow alone, at the start position"
    expect_arrow_at 100 100

    step "relative motion moves the arrow with the hand"
    local x=100 y=100
    move_mouse 48 48
    x=$((x + $(units_for 48 "$PIC_W" 320)))
    y=$((y + $(units_for 48 "$PIC_H" 200)))
    expect_arrow_at "$x" "$y"

    step "a resized window keeps the 4:3 picture centred, and the motion follows its size"
    xdotool windowsize "$WID" 1000 500
    sleep 0.5
    read_geometry
    echo "   window ${WIN_W}x${WIN_H}; picture ${PIC_W}x${PIC_H} at $PIC_X,$PIC_Y"
    expect_arrow_at "$x" "$y"
    move_mouse -40 -24
    x=$((x - $(units_for 40 "$PIC_W" 320)))
    y=$((y - $(units_for 24 "$PIC_H" 200)))
    expect_arrow_at "$x" "$y"

    release_mouse
    move_mouse 20 20
    sleep 0.3
    expect_arrow_at "$x" "$y"

    quit_with_q
    check_joystick_mode
    check_drawing
    check_store_and_recall
    check_undo_and_recovery
    echo "PASS"
}

main
