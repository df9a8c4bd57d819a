// Filling areas of a frame buffer from a seed point, by inclusive OR, in the adapter's layout.
#pragma once

#include <cstdint>

struct FillState {
    uint8_t fill_colour;  // the colour that fills, meant to be 1 to 3
    uint8_t fill_mask;    // the colour at a byte's leftmost pixel position: (colour << 6) & 0xFF
    uint8_t fill_pattern; // the colour at all four pixel positions of a byte
};

extern FillState fill;

// Called by reset_program_state: the fill colour back to 2.
void fill_init();

// Called by fill_seed, Paint's colour question and the colour swatches: sets the fill colour with
// its mask and pattern. Only the colour's low two bits reach the pixels.
void set_fill_colour(int colour);

// Called by fill_seed, Paint and the swatches: fills the 4-connected area of free pixels around
// (x, y) in draw_target with fill_colour. A pixel is free when it shares no bit with the fill
// colour; the edges of the 320 x 200 area bound the area too. A seed that is not free, or lies
// outside the area, fills nothing.
void flood_fill(int x, int y);

// Called by draw_workspace for each stored seed: fills the area around (x, y) of draw_target with
// `colour`, or with colour 2 in monochrome. Colour 0, a seed that does not exist, fills nothing.
void fill_seed(int x, int y, int colour);
