// The Frame menu's commands: they move whole object tables between the working table and the
// frame table.
#pragma once

// The Frame menu's "Add" and the + key: stores the working table as a new last frame and starts
// the next frame from an empty screen.
void frame_add();
// "Redraw": the working table goes back to the current frame as stored.
void frame_redraw();
// "Get First": loads the first frame and redraws.
void frame_get_first();
