// Line entry: chains of segments drawn with the pointer, and its settings.
#pragma once

// The blank: adds a segment (or a box) from the anchor to the cursor to an open entry.
void add_segment_command();
// The p key and the pull-downs: ends an open entry.
void end_line_entry();
// Appends the segment or box from the anchor to the cursor to the workspace.
void append_entry();
// The main loop's tail: erases the band to the old cursor, draws it (or the finished addition)
// to the new one.
void update_band();
// A segment, or in boxes mode the rectangle with the two points as corners.
void draw_entry_shape(int x1, int y1, int x2, int y2);
void toggle_line_mode();
void toggle_boxes();
void ask_grid_size();
