// In-between frames: every coordinate of a start frame A moves in equal integer steps towards the
// end frame B. Objects are matched by their place in the two frames and records by their place
// in the two objects; the shorter side repeats its last one. The start frame's colours are used.
#pragma once

#include "document/document.h"

// Called by the in-between builders: the number of objects of every in-between of `a` and `b`,
// the larger of their counts.
int inbetween_object_count(const FrameEntry& a, const FrameEntry& b);
// Called by the in-between builders: puts object `j` of in-between `k` of `divisor` - 1 into the
// workspace, standing at k / divisor of the way from `a` to `b`. A frame without objects takes the
// other frame's objects, which then stand still; an object without records likewise.
void make_inbetween_object(const FrameEntry& a, const FrameEntry& b, int j, int k, int divisor);
// Called when in-betweens are only shown: draws in-between `k` into draw_target, object by object
// through the workspace (fills too, unless drawing by XOR). The workspace is left holding the last
// object drawn.
void draw_inbetween(const FrameEntry& a, const FrameEntry& b, int k, int divisor);
// Called when in-betweens are stored: makes in-between `k` as the objects of the (empty) working
// table and stores it as frame `slot`. Returns 0, or -1 (reported) when the pool is exhausted;
// the objects made for it are then given back and the working table is left empty.
int store_inbetween(const FrameEntry& a, const FrameEntry& b, int k, int divisor, int slot);

// Called by interpolate when in-betweens are stored: opens a gap of `n` slots before the end frame
// current_frame and fills it with in-betweens of the frame before and the end frame, which then
// becomes current at its new place and is the working table. Returns 0, or -1 when the gap is
// refused ("Too many Frames", nothing changes) or the store is abandoned: a button is down before
// an in-between, or the pool is exhausted (reported). An abandoned store keeps the in-betweens
// made, closes the rest of the gap and makes the end frame, right behind them, current; every
// frame still owns its own object list.
int store_inbetweens(int n);
// Called by interpolate when in-betweens are only shown: draws each of the `n` in-betweens of
// frames current_frame - 1 and current_frame into draw_target, shows it and clears draw_target.
// The working table is left empty. Returns 0, or -1 when a button is down before an in-between.
int show_inbetweens(int n);
