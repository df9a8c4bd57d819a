// The commands that switch between the colour and monochrome display modes.
#pragma once

// The Special menu's display item, the [ key and start-up: switches to colour, or from colour to
// monochrome; the workspace becomes an object and everything is redrawn.
void set_colour_mode();
// The ] key: switches to monochrome and redraws everything.
void set_mono_mode();
// The Special menu's "Palette": asks for a palette number 1 to 64, previewing each candidate, and
// writes the number less one to the colour select register. In monochrome it only beeps.
void choose_palette();
