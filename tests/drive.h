// Helpers that drive the editor the way a user does, on the headless host, and read its text
// back off the screen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/devices/pointer.h"

// One pass of the main loop with the mouse moved to (x, y) and these buttons.
void pass_with_pointer_at(int x, int y, uint8_t buttons = BUTTON_NONE);
// A left click at (x, y): pressed for one pass, released while that pass waits for it.
void pass_with_click_at(int x, int y);
// Two passes: the right button pressed, then released.
void passes_with_right_click();
// Passes of the main loop over more than a rest's hold, so that the host shows the screen as the
// last command left it.
void settle();
// Keys given to the main loop one pass each, then the picture settled.
void run_keys(const std::string& keys);

// The characters shown in `count` text cells of `row` from `column` (in the current video mode),
// read back by matching each cell against the font; '?' for a cell that holds no character.
std::string screen_row_text(int row, int column, int count);
