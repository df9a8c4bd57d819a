/*
 * Each function here has an empty body, so calls change no state.
 */
#include "shell/line_entry.h"

void add_segment_command() {}
void end_line_entry() {}
void append_entry() {}
void update_band() {}
void draw_entry_shape(int, int, int, int) {}
void toggle_line_mode() {}
void toggle_boxes() {}
void ask_grid_size() {}
