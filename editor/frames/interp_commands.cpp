// The interpolation commands and the in-between preview; the in-betweens themselves are made,
// stored and shown by the engine (interpolate.h).
#include "editor/frames/interp_commands.h"

#include "engine/animation/frames.h"
#include "engine/animation/interpolate.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "editor/frames/frame_commands.h"
#include "editor/frames/playback.h"
#include "editor/objects/redraw.h"
#include "editor/ui/console.h"
#include "editor/ui/messages.h"
#include "editor/ui/shell_state.h"

namespace {

constexpr int INTERP_PROMPT_MAX = 30;
constexpr int16_t CURSOR_AFTER_PREVIEW = 100;

// The stop test of the in-between builders: the buttons as they are now. The joystick's reach
// button_state only at an input poll, so one is made here; without it a long run of in-betweens
// could not be stopped with the joystick.
bool inbetween_stop() {
    poll_input();
    return button_down();
}

void show_and_clear() {
    show_drawn_frame();
    clear_draw_target();
}

// Show mode of interp_all: the frames and their in-betweens over and over, until a button or a
// key (which is taken) stops it. There are no in-betweens from the last frame back to the first.
void preview_all(int n) {
    clear_screen();
    begin_playback_drawing();
    empty_working_table();
    load_and_draw_frame(0);
    doc.current_frame = 1;
    show_and_clear();
    wait_button_release();
    for (;;) {
        if (button_down()) break;
        if (key_available() != 0) {
            read_key();
            break;
        }
        if (interpolate(n) != 0) break;
        load_and_draw_frame(doc.current_frame);
        show_and_clear();
        doc.current_frame++;
        if (doc.current_frame == doc.frames.frame_count) {
            load_and_draw_frame(0);
            show_and_clear();
            doc.current_frame = 1;
        }
    }
    end_playback_drawing();
    shell.cursor_x = shell.cursor_y = CURSOR_AFTER_PREVIEW;
    shell.line_open = 0;
    frame_redraw();
}

} // namespace

int interpolate(int n) {
    if (shell.show_interp_only == 0) return store_inbetweens(n, inbetween_stop);
    return show_inbetweens(n, inbetween_stop);
}

int ask_interp_count() {
    return prompt_number("How many frames to interpolate ? ", INTERP_PROMPT_MAX, PREVIEW_NONE);
}

void interp_one() {
    if (doc.frames.frame_count < 2) {
        tone(TONE_TOO_FEW_FRAMES);
        return;
    }
    if (doc.current_frame == 0) {
        // The in-betweens then lead from the last frame to a copy of the first, closing the loop.
        // A first frame without objects gives no copy, and the command ends here. A copy that
        // could not be stored has been reported; the last frame is current all the same.
        frame_get_first();
        if (doc.objects.object_count == 0) return;
        frame_add();
    }
    const int n = ask_interp_count();
    if (n <= 0) {
        close_and_redraw();
        return;
    }
    show_message("Interpolating . . .");
    interpolate(n);
    animate(ANIMATE_LOOP);
}

void interp_all() {
    if (doc.frames.frame_count < 2) {
        tone(TONE_TOO_FEW_FRAMES);
        return;
    }
    const int n = ask_interp_count();
    if (n <= 0) {
        draw_menu_bar();
        return;
    }
    if (shell.show_interp_only != 0) {
        preview_all(n);
        return;
    }
    doc.current_frame = 1;
    show_message("Interpolating . . .");
    do {
        if (interpolate(n) != 0) break;
        doc.current_frame++;
    } while (doc.current_frame < doc.frames.frame_count);
    animate(ANIMATE_LOOP);
}
