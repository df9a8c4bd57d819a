// Paint: up to two filled areas of an object, kept as seed points with a colour each in the
// object's seed record and filled again at every redraw.
#pragma once

// The P key (after saving the screen) and the Obj menu's "Paint": asks the fill colour (colour
// mode only), lets the user place the seed on an object, records it and fills the area at once.
// The screen as it was before the command must be in offscreen_buffer.
void paint();

// Called by paint: asks "Color ? " with the colour swatches, sets the fill colour to the answer
// and returns it.
int ask_fill_colour();
