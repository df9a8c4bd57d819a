// Drawing the document: objects and frames given as data, drawn into a given buffer without
// touching the working table or the workspace, and the workspace itself for the live picture.
#pragma once

#include "engine/devices/video.h"
#include "engine/document/document.h"

// Called by draw_workspace and by every drawing of objects from data: draws the records of `ws`
// (the workspace or any scratch copy shaped like it) into draw_target, segments first, then its
// seeds filled unless drawing by XOR. Only its records within the 500 places count.
void draw_records(const Workspace& ws);
// Called by every redraw, the flashing of objects and line entry: draws the document's workspace
// into draw_target, as draw_records does.
void draw_workspace();
// Called by redraw, playback, the renderer and the overlays of the hosts: draws `object` into
// `target` by the raster's current combining (OR or XOR, fills only by OR), exactly as loading it
// into the workspace and drawing that would; the document is not changed. draw_target is the
// same after the call as before it.
void draw_object(const ObjectEntry& object, FrameBuffer& target);
// Called by playback, the renderer and the overlays: draws every object of `frame` in order into
// `target`, later ones over earlier ones, as draw_object does; the document is not changed.
void draw_frame_entry(const FrameEntry& frame, FrameBuffer& target);
// Called by draw_object and the renderer's SVG form: how many of `object`'s records are segments
// (those within the 500 places, the seed record left out).
int object_segment_count(const ObjectEntry& object);
// Called by the hosts' overlays and exports, which draw at any input poll, in the middle of a
// command: clears `target` and draws `frame` into it by OR with its fills, as playback draws a
// frame, leaving the raster's and the fill's state exactly as they were.
void draw_frame_aside(const FrameEntry& frame, FrameBuffer& target);
