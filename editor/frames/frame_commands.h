// The Frame menu's commands: they move whole object tables between the working table and the
// frame table.
#pragma once

// The Frame menu's "Add" and the + key: stores the working table as a new last frame and starts
// the next frame from an empty screen.
void frame_add();
// "Redraw": the working table goes back to the current frame as stored.
void frame_redraw();
// "Get Prev.", "Get Next" (keys , and .), "Get First", "Get Last": load that frame and redraw.
void frame_get_prev();
void frame_get_next();
void frame_get_first();
void frame_get_last();
// "Get # ?": asks for a frame number, loads that frame and redraws.
void frame_get_number();
// Called by the main loop for the timeline strip's click: loads frame `index` (from 0) and
// redraws, as Get First and Get Last do for theirs.
void frame_get_at(int index);
// "Delete": asks for the first and the last frame of a range and deletes it.
void frame_delete_range();
// "Update": the working table replaces the current frame's objects.
void frame_update();
