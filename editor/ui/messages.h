// The menu bar, messages and errors on the top row, the status line, and the value entry.
#pragma once

// What prompt_number shows while its slider moves: nothing more, the frame of the number while
// the left button is held, or the colours of the palette of the number.
constexpr int PREVIEW_NONE = 0;
constexpr int PREVIEW_FRAME = 1;
constexpr int PREVIEW_PALETTE = 2;

// Called by the commands that end a message or a prompt and by the redraws of the whole screen:
// rewrites the status line, then clears the top row and writes the menu bar of the display mode.
void draw_menu_bar();
// Called by draw_menu_bar, by the commands that change the counts (line entry after each
// segment), and by the main loop on every pass while quick_status is 0: writes the counts of
// segments, objects and frames, the current frame and the line mode on the bottom row. The row
// is not cleared first.
void draw_status_line();
// Called by every command that shows a message or asks a question on the top row: clears the row
// and writes `text` from its first column, the text cursor left right after it; an empty text
// leaves the row alone.
void show_message(const char* text);
// Called where a failure is found, once: shows `text` with the error tag, sounds the error tone,
// pauses, and gives the menu bar back. Returns when the report is over.
void show_error(const char* text);
// Called by every command that asks for a number (grid, angle, growth, colour, palette, frame
// numbers, in-between count, frame step, high-resolution level): shows `text` and a slider on
// row 1 that the pointer moves from 1 to `max` (-179 to 180 for the angle's 360), with `preview`
// shown meanwhile. Returns the slider's number when the right button accepts it, a typed number
// (not bounded by `max`) when the first key is a digit, 0 for any other key or when `max` is 0. The
// screen is given back.
int prompt_number(const char* text, int max, int preview);
// Called by prompt_number once a digit was typed (it is still waiting): reads digits until Enter
// and returns their value (held at the largest 16-bit one), then gives the screen back.
int read_typed_number();
// Called by prompt_number with the frame preview: writes the hint that the left button shows the
// frame, at the text cursor.
void show_preview_hint();
