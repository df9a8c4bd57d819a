// Playback. Every frame is drawn whole into the off-screen buffer and copied to the screen, where
// it stays one frame period; keys and buttons are looked at between frames.
#include "editor/frames/playback.h"

#include <algorithm>

#include "engine/animation/frames.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "editor/frames/interp_commands.h"
#include "editor/ui/console.h"
#include "editor/ui/messages.h"
#include "editor/ui/shell_state.h"

namespace {

constexpr int16_t CURSOR_AFTER_PLAYBACK = 100;
constexpr int STOP_BY_BUTTON = -1;
constexpr int KEY_SPACE = ' ';
constexpr int FRAME_STEP_PROMPT_MAX = 20;
// Stepped playback's keys and how many steps each moves.
constexpr int KEY_BACK = ',';
constexpr int KEY_FAR_BACK = '<';
constexpr int KEY_FAR_FORWARD = '>';
constexpr int FAR_BACK_STEPS = 5;
constexpr int FAR_FORWARD_STEPS = 7;

// A waiting key stops the run; it is taken, so that it never reaches the main loop as a command.
int take_waiting_key() {
    const int key = key_available();
    if (key != 0) read_key();
    return key;
}

// Stepped playback shows the frame's index, counted from 0, and waits for a key. Returns the next
// index, or -1 when the space bar ends the playback.
int next_stepped_index(int i, int step) {
    set_text_cursor(0, 0);
    print_formatted("frame #%3d", i);
    switch (read_key()) {
    case KEY_SPACE:
        return -1;
    case KEY_BACK:
        return std::max(i - step, 0);
    case KEY_FAR_BACK:
        return std::max(i - FAR_BACK_STEPS * step, 0);
    case KEY_FAR_FORWARD:
        return i + FAR_FORWARD_STEPS * step;
    default:
        return i + step;
    }
}

// Shows frame `index` alone: drawn into the cleared buffer, copied and held.
void show_frame_alone(int index) {
    load_and_draw_frame(index);
    show_drawn_frame();
    clear_draw_target();
}

} // namespace

int animate(int mode) {
    if (doc.frames.frame_count == 0) {
        tone(TONE_NO_FRAMES);
        return 0;
    }
    clear_screen();
    shell.fine_level = 0;
    empty_working_table();
    begin_playback_drawing();
    const int step = playback_step(mode);
    if (doc.frames.frame_count == 1) mode = ANIMATE_MERGE;

    bool stopped = false;
    int result = 0;
    for (int i = 0;;) {
        if (i >= doc.frames.frame_count) {
            if (mode != ANIMATE_LOOP) break;
            i = 0;
        }
        load_and_draw_frame(i);
        show_drawn_frame();
        if (!playback_keeps_picture(mode)) clear_draw_target();
        if (shell.step_mode != 0) {
            i = next_stepped_index(i, step);
            if (i >= 0) continue;
            stopped = true;
            result = KEY_SPACE;
            break;
        }
        // Continuous: the buttons and the keyboard are looked at once a frame.
        if (button_down()) {
            stopped = true;
            result = STOP_BY_BUTTON;
            break;
        }
        const int key = take_waiting_key();
        if (key != 0) {
            stopped = true;
            result = key;
            break;
        }
        i += step;
    }

    end_playback_drawing();
    shell.cursor_x = shell.cursor_y = CURSOR_AFTER_PLAYBACK;
    if (stopped) shell.prev_cursor_x = shell.prev_cursor_y = CURSOR_AFTER_PLAYBACK;
    shell.line_open = 0;
    if (mode >= 0) draw_menu_bar();
    return result;
}

int show_interp_run(int n) {
    const int16_t saved_interp_only = shell.show_interp_only;
    shell.show_interp_only = 1;
    clear_screen();
    begin_playback_drawing();
    wait_button_release();

    bool stopped = false;
    if (doc.frames.frame_count > 0) {
        empty_working_table();
        show_frame_alone(0);
        doc.current_frame = 1;
        while (doc.current_frame < doc.frames.frame_count) {
            if (n != 0 && interpolate(n) != 0) {
                stopped = true;
                break;
            }
            show_frame_alone(doc.current_frame);
            if (button_down() || take_waiting_key() != 0) {
                stopped = true;
                break;
            }
            doc.current_frame++;
        }
        // Run to its end, the last frame is the one on screen: the current frame names it.
        if (!stopped) doc.current_frame = static_cast<int16_t>(doc.frames.frame_count - 1);
    }
    end_playback_drawing();
    shell.show_interp_only = saved_interp_only;
    return stopped ? -1 : 0;
}

void animate_command() {
    animate(ANIMATE_LOOP);
}

void animate_key_command() {
    animate(ANIMATE_LOOP);
    shell.anchor_x = shell.cursor_x;
    shell.anchor_y = shell.cursor_y;
}

void merge_command() {
    animate(ANIMATE_MERGE);
}

void step_animate_command() {
    animate(prompt_number("Frame step size?", FRAME_STEP_PROMPT_MAX, PREVIEW_NONE));
}
