// The shell state and the waits and brackets every command shares.
#include "editor/ui/shell_state.h"

#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "editor/ui/console.h"
#include "editor/ui/line_entry.h"

ShellState shell;

void shell_init() {
    // A fresh value first zeroes each field without an initial value below, so nothing set earlier
    // survives.
    shell = ShellState{};
    shell.line_mode = BUTTON_NONE;
    shell.grid_size = 1;
    shell.quick_status = 1;
    shell.manual_objects = 1;
    shell.show_interp_only = 1;
    shell.addition_stored = 1;
}

void begin_bracket() {
    end_line_entry();
    // Drawn at the position of the last mark, not at the new cursor, because this call has to take
    // the old mark off.
    draw_cursor(shell.prev_cursor_x, shell.prev_cursor_y);
}

void end_bracket() {
    shell.prev_cursor_x = shell.cursor_x;
    shell.prev_cursor_y = shell.cursor_y;
    draw_cursor(shell.cursor_x, shell.cursor_y);
}

void run_bracketed(Command command) {
    begin_bracket();
    command();
    end_bracket();
}

// The motion that arrives meanwhile stays in the mouse's position: the command has taken its
// point already (the cursor of its pass), and the next reading of the pointer shows where the
// hand went on to, so that a click followed at once by a move loses nothing.
void wait_button_release() {
    while (button_down() && !key_available()) {
    }
    if (console.lookahead != 0 || key_available()) read_key();
}

bool button_down() {
    return pointer.button_state != BUTTON_NONE;
}
