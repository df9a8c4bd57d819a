// The shell's state that every command reads and writes (the cursor, the line entry, the
// settings of the Special menu), with the waits and brackets that commands share.
#pragma once

#include <cstdint>

#include "editor/ui/commands.h"

struct ShellState {
    int16_t command; // the current pass's command: 0 none, 32 add a segment, 112 end the entry
    int16_t cursor_x, cursor_y;           // after grid snapping and high-resolution scaling
    int16_t prev_cursor_x, prev_cursor_y; // where the cursor mark is drawn now
    int16_t anchor_x, anchor_y;           // start of the rubber band
    int16_t line_open;                    // 1 while a line entry is open
    uint8_t line_mode;  // the button code that ends an entry: 0x87 pen, 0x86 rubber band
    int16_t boxes_mode; // 1: each addition is a box of four segments
    int16_t grid_size;  // snapping step, at least 1
    int16_t fine_level; // high-resolution level 0..5; 0 off
    int16_t fine_origin_x, fine_origin_y; // top-left of the high-resolution window
    int16_t quick_status;     // 1: only commands rewrite the status line; 0: every pass does
    int16_t step_mode;        // stepped playback
    int16_t manual_objects;   // 1: finished entries stay in the workspace; 0: each is closed
    int16_t show_interp_only; // 1: in-between frames are only shown; 0: they are stored
    int16_t addition_stored;  // 0 when the last addition to a full workspace was refused, so
                              // that the band update draws nothing the workspace does not hold
    const char* step_name;    // the command of this pass, as undo names it
    char key_name[8];         // the name of a key command without a menu item
    int16_t edit_request_held; // an undo or redo asked for just before a command, done after it
    int16_t stroke_waiting;    // 1 while the undo step stood at is an open pen stroke's
};

extern ShellState shell;

// Puts the shell state back to its initial values.
void shell_init();

// Called by every command that tracks the pointer: waits until no button is down or a key is
// waiting (the key is discarded). Motion made meanwhile is kept for the next pointer reading.
void wait_button_release();
// Called by the loops that a button stops (playback, the in-between preview and run, the file
// player): true while any button is down, as the last input poll left button_state.
bool button_down();
// Called by bracketed keys and the pull-downs before a command that may change the picture: an
// open line entry is ended and the cursor mark erased.
void begin_bracket();
// Called after such a command: the cursor becomes the mark's position and the mark is drawn there.
void end_bracket();
// Runs `command` between begin_bracket and end_bracket.
void run_bracketed(Command command);
