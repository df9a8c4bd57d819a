// The top row's menu bar, messages and errors, the status line on the bottom row, and the value
// entry: a slider on row 1 driven by the pointer, or a number typed at the keyboard.
#include "editor/ui/messages.h"

#include <algorithm>
#include <cstdint>

#include "engine/animation/frames.h"
#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/animation/playback_draw.h"
#include "editor/ui/console.h"
#include "editor/ui/shell_state.h"

namespace {

constexpr const char* MENU_BAR_COLOUR = "  Gen  Frme Obj  Line Spec  Go";
constexpr const char* MENU_BAR_MONO = "    General    Frame      Obj      Line     Special     Go";
constexpr const char* STATUS_COLOUR = "Lines=%3d  O=%d F=%d Cf=%d ";
constexpr const char* STATUS_MONO = "Lines=%3d  Objects=%d   Frames=%d     Cur. frame=%d ";
constexpr const char* ERROR_TAG = " ** ERROR **";
constexpr const char* PREVIEW_HINT = "  Left button will show frame";
constexpr const char* NUMBER_BLANKS = "    ";

constexpr int STATUS_ROW = 24;
constexpr int STATUS_COLUMN = 9;
constexpr int NUMBER_ROW = 1;
constexpr int RULE_Y = 17;
constexpr int MONO_TYPED_COLUMN = 52;

constexpr int KEY_ENTER = 13;
constexpr int SLIDER_WIDTH = 295;     // pointer x that gives the largest value
constexpr int WIDE_RANGE_ABOVE = 250; // larger maxima get a doubled pointer range
constexpr int ANGLE_MAX = 360;        // this maximum is shifted to -179..180
constexpr int ANGLE_SHIFT = 180;
constexpr int TYPED_LIMIT = INT16_MAX;

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

int text_columns() {
    return display.display_mode == DISPLAY_COLOUR ? 40 : 80;
}

// The rule under row 1 that frames the slider's number.
void draw_rule() {
    draw_segment(0, RULE_Y, 319, RULE_Y);
}

// Where the digits of a typed number are shown. The 80-column row has room at column 52; on the
// 40-column row they follow the prompt text, or start in the row's last column when the text
// left no room on row 0.
struct TypedPlace {
    int row;
    int column;
};

TypedPlace typed_place(int row_after_text, int column_after_text) {
    if (display.display_mode != DISPLAY_COLOUR) return {0, MONO_TYPED_COLUMN};
    const int last = text_columns() - 1;
    if (row_after_text != 0) return {0, last};
    return {0, std::min(column_after_text, last)};
}

// The smallest value the slider gives for `max`.
int slider_minimum(int max) {
    return max == ANGLE_MAX ? 1 - ANGLE_SHIFT : 1;
}

} // namespace

void draw_menu_bar() {
    draw_status_line();
    set_text_cursor(0, 0);
    clear_to_line_end();
    write_text(display.display_mode == DISPLAY_COLOUR ? MENU_BAR_COLOUR : MENU_BAR_MONO);
}

void draw_status_line() {
    set_text_cursor(STATUS_ROW, STATUS_COLUMN);
    print_formatted(display.display_mode == DISPLAY_COLOUR ? STATUS_COLOUR : STATUS_MONO,
                    doc.workspace.seg_count, doc.objects.object_count, doc.frames.frame_count,
                    doc.current_frame + 1);
    write_char(shell.line_mode == BUTTON_NONE ? 'P' : 'R');
}

void show_message(const char* text) {
    if (text[0] == '\0') return;
    set_text_cursor(0, 0);
    clear_to_line_end();
    write_text(text);
}

void show_error(const char* text) {
    show_message(text);
    write_text(ERROR_TAG);
    tone(TONE_ERROR);
    delay(ERROR_PAUSE);
    draw_menu_bar();
}

int prompt_number(const char* text, int max, int preview) {
    if (max == 0) return 0;
    save_screen();
    show_message(text);
    const TypedPlace typed = typed_place(video.text_row, video.text_column);
    if (preview == PREVIEW_FRAME) show_preview_hint();
    if (preview == PREVIEW_PALETTE || (max == 3 && text[0] == 'C')) draw_swatches();
    draw_rule();
    wait_button_release();

    const int scale = max > WIDE_RANGE_ABOVE ? 2 : 1;
    const int16_t saved_x_limit = pointer.x_limit;
    if (scale == 2) pointer.x_limit = static_cast<int16_t>(saved_x_limit * 2);
    const double factor = (max / static_cast<double>(SLIDER_WIDTH)) / scale;

    // The right button may already be down at the first test: the slider then gives its
    // smallest value.
    int n = slider_minimum(max);
    int previous_column = 0;
    bool key_ended = false;
    for (;;) {
        if (key_available()) {
            key_ended = true;
            break;
        }
        if (pointer.button_state == BUTTON_RIGHT) break;
        const int x = std::min<int>(read_pointer().x, SLIDER_WIDTH * scale);
        n = static_cast<int>(x * factor + 0.5);
        if (n == 0) n = 1;
        if (max == ANGLE_MAX) n -= ANGLE_SHIFT;
        const int column = ((x / display.display_mode) / 4) / scale;
        if (column != previous_column) {
            set_text_cursor(NUMBER_ROW, previous_column);
            write_text(NUMBER_BLANKS);
            previous_column = column;
        }
        if (preview == PREVIEW_PALETTE) {
            set_colour_register(n - 1);
        } else if (preview == PREVIEW_FRAME && pointer.button_state == BUTTON_LEFT) {
            clear_screen();
            // The frame takes the working table's place; objects no frame lists go first, so
            // that their segments are given back.
            empty_working_table();
            load_and_draw_frame(n - 1);
            show_message(text);
            show_preview_hint();
            draw_rule();
            draw_status_line();
        }
        set_text_cursor(NUMBER_ROW, column);
        print_formatted("%-4d", n);
    }
    pointer.x_limit = saved_x_limit;
    // A pointer left beyond the usual limit by the doubled range comes back to it, or the
    // cursor and the next click would lie off the drawing until the mouse moved again.
    pointer.pointer_x = std::min(pointer.pointer_x, saved_x_limit);
    pointer.mouse_x = std::min(pointer.mouse_x, saved_x_limit);

    if (!key_ended) {
        wait_button_release();
        restore_screen();
        return n;
    }
    const int key = console.lookahead;
    if (!is_digit(key)) {
        read_key(); // Enter or another key cancels the entry; the key is used up
        restore_screen();
        return 0;
    }
    set_text_cursor(typed.row, typed.column);
    clear_to_line_end();
    write_char(key);
    return read_typed_number();
}

int read_typed_number() {
    int value = 0;
    for (;;) {
        const int c = read_key_echo();
        if (c == KEY_ENTER) break;
        // Digits past the largest 16-bit value hold the value there instead of wrapping.
        if (is_digit(c)) value = std::min(value * 10 + (c - '0'), TYPED_LIMIT);
    }
    restore_screen();
    return value;
}

void show_preview_hint() {
    write_text(PREVIEW_HINT);
}
