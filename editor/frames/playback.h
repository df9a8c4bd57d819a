// Playback: the frames shown one after another through the off-screen buffer, looping, merged,
// with a frame step, or once through; and the once-through run with in-betweens computed on the
// fly.
#pragma once

// Modes of animate besides a frame step of 2 or more.
constexpr int ANIMATE_LOOP = 0;
constexpr int ANIMATE_MERGE = 1;
constexpr int ANIMATE_ONCE_QUIET = -1;

// Called by the Go menu, the g and & keys, interpolation and the player of every file: plays the
// frames in `mode` until its end or until the user stops it. Returns 0 when it ran to its end
// (or had no frame to show), the code of the key that stopped it, or -1 for a button.
int animate(int mode);
// Called by the player of every file: plays the frames once with `n` in-between frames shown
// between each pair of neighbours, never stored. Returns 0, or -1 when the user stopped it. Run
// to its end, it leaves the last frame current; stopped, the frame it was showing or going to.
int show_interp_run(int n);

// The Go menu's "Animate": the looping animation.
void animate_command();
// The g key: the looping animation, then the rubber band's anchor moves to the cursor.
void animate_key_command();
// The Go menu's "Merge": every frame drawn over the ones before.
void merge_command();
// The & key: asks for a frame step, then plays with it (no number: the looping animation).
void step_animate_command();
