// In-between frames: every coordinate of a start frame A moves in equal integer steps towards the
// end frame B. Objects are matched by their place in the two frames and records by their place
// in the two objects; the shorter side repeats its last one. The start frame's colours are used.
#pragma once

#include "engine/document/document.h"

// Called by the in-between builders: the number of objects of every in-between of `a` and `b`,
// the larger of their counts.
int inbetween_object_count(const FrameEntry& a, const FrameEntry& b);
// Called by the in-between builders: puts object `j` of in-between `k` of `divisor` - 1 into `out`
// (the document's workspace when it is to be stored, a scratch copy when it is only drawn),
// standing at k / divisor of the way from `a` to `b`. A frame without objects takes the other
// frame's objects, which then stand still; an object without records likewise.
void make_inbetween_object(const FrameEntry& a, const FrameEntry& b, int j, int k, int divisor,
                           Workspace& out);
// Called when in-betweens are only shown and by the renderer: draws in-between `k` into
// draw_target, object by object (fills too, unless drawing by XOR), through a scratch workspace of
// its own; the document is not changed.
void draw_inbetween(const FrameEntry& a, const FrameEntry& b, int k, int divisor);

// The caller's test for a stop, asked before each in-between: true ends the run. The editor asks
// the pointer's buttons; a tool that cannot be stopped passes never_stop.
using StopTest = bool (*)();
bool never_stop();
// Called when in-betweens are stored: makes in-between `k` as the objects of the (empty) working
// table and stores it as frame `slot`. Returns 0, or -1 (reported) when the pool is exhausted;
// the objects made for it are then given back and the working table is left empty.
int store_inbetween(const FrameEntry& a, const FrameEntry& b, int k, int divisor, int slot);

// Called by interpolate when in-betweens are stored: opens a gap of `n` slots before the end frame
// current_frame and fills it with in-betweens of the frame before and the end frame, which then
// becomes current at its new place and is the working table. Returns 0, or -1 when the gap is
// refused ("Too many Frames", nothing changes) or the store is abandoned: a button is down before
// an in-between (`stop` says so), or the pool is exhausted (reported). An abandoned store keeps the
// in-betweens made, closes the rest of the gap and makes the end frame, right behind them, current;
// every frame still owns its own object list.
int store_inbetweens(int n, StopTest stop);
// Called by interpolate when in-betweens are only shown: draws each of the `n` in-betweens of
// frames current_frame - 1 and current_frame into draw_target, shows it and clears draw_target.
// The working table is left empty. Returns 0, or -1 when `stop` says so before an in-between.
int show_inbetweens(int n, StopTest stop);
