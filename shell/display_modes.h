// The commands that switch between the colour and monochrome display modes.
#pragma once

// The Special menu's display item, the [ key and start-up: switches to colour, or from colour to
// monochrome; the workspace becomes an object and everything is redrawn.
void set_colour_mode();
// The ] key: switches to monochrome and redraws everything.
void set_mono_mode();
