// Putting the document on the screen, and pointing at parts of it.
#pragma once

#include "engine/document/draw.h"

// Clears the screen and draws every object, then the menu bar and status line.
void redraw_all();
// Called by undo and redo: clears the screen and draws every object and the workspace as they
// stand, then the menu bar and status line.
void redraw_keeping_workspace();
// Closes the workspace into an object, then redraws everything.
void close_and_redraw();
// Lets the user choose an object by flashing them in turn; returns its index or NO_OBJECT. The
// chosen object is left loaded in the workspace.
int choose_object();
// The workspace record whose midpoint is nearest to (x, y) by the coarse halved measure.
int nearest_segment(int x, int y);
// Takes record `index` out of the workspace, drawing it once more (by XOR it vanishes).
void delete_segment(int index);
// The Line menu's "Delete" and the l key: deletes single segments under the pointer.
void line_delete();
