// Drawing the document: the workspace's segments and fills, and whole frames, into draw_target.
#pragma once

// Called by every redraw, the flashing of objects and playback: draws the workspace's segments
// into draw_target, and fills its seeds unless drawing by XOR.
void draw_workspace();
// Called by the frame commands, the frame preview and playback: makes frame `index` the working
// one and draws its objects into draw_target; an index outside the frame table does nothing.
void draw_frame(int index);
