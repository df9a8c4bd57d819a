// Interpolation: n in-between frames of two neighbouring frames, stored into the frame table
// between them or only shown, as show_interp_only says.
#pragma once

// Called by the interpolation commands and the in-between run: makes `n` in-betweens of frames
// current_frame - 1 and current_frame (both must exist). Storing, they go into a gap opened
// before the end frame, which then becomes current; showing, each is drawn into draw_target,
// copied to the screen and cleared. Returns 0 when all were made, -1 when refused or abandoned
// (a button pressed, or no memory); an abandoned store keeps the in-betweens made, closes the
// rest of the gap and makes the end frame current.
int interpolate(int n);
// Called by both commands: the number of in-betweens asked of the user, 0 when none is given.
int ask_interp_count();
// The Special menu's "Interpolate" and the j key: in-betweens of the current frame and the one
// before (from the first frame: of the last frame and a copy of the first), then the animation.
void interp_one();
// The Special menu's "Interp all" and the J key: in-betweens of every pair of neighbours, then
// the animation; showing only, an endless preview.
void interp_all();
