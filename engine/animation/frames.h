// The frame table's operations: opening and closing a gap of slots, storing the working table
// into a given slot, deleting a range of frames, and emptying the working table. Each failure is
// reported once, where it is found, and signalled by -1.
#pragma once

#include "engine/document/document.h"

// Called by the storing interpolation before it makes its in-betweens: moves the frames from `at`
// up by `count` slots (highest first) and counts the gap's slots as frames; they are empty (no
// objects) until store_frame_at fills them. Returns 0, or -1 unchanged (reported as "Too many Frames") when
// the table would reach 500 frames.
int open_frame_gap(int at, int count);
// Called when a storing interpolation is abandoned: the frames behind the `count` slots from `at`
// move down over them, in order. The closed slots must own nothing (a gap's empty slots).
void close_frame_gap(int at, int count);
// Called by the storing interpolation and Update: closes the workspace, then stores a copy of the
// working table as frame `index` (which must be a frame) without changing the count. The slot's
// old list is not released here. Returns 0, or -1 (reported) when the pool is exhausted.
int store_frame_at(int index);
// Called by Delete: takes frames `first` to `last` out of the table (the later ones close up) and
// releases their object lists, and every segment block that no table lists any more.
void delete_frames(int first, int last);
// Called by Update after the frame took its new list: releases the old list `frame` held, and
// the segment blocks that no table lists any more.
void release_frame_list(const FrameEntry& frame);
// Called before the working table is refilled from a frame or from scratch: empties it, giving
// back the segment blocks of objects that no stored frame lists.
void empty_working_table();
