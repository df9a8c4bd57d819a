// The two display modes and the colour select register.
#pragma once

#include <cstdint>

constexpr uint8_t DISPLAY_MONO = 1;   // adapter mode 6, 640 x 200, 80 text columns
constexpr uint8_t DISPLAY_COLOUR = 2; // adapter mode 4, 320 x 200, 40 text columns

struct DisplayState {
    uint8_t display_mode;
};

extern DisplayState display;

// Puts display_mode back to monochrome, its value before start-up switches to colour.
void display_init();

// The Special menu's display item and the [ key: switches to colour, or from colour to monochrome;
// closes the workspace and redraws everything.
void set_colour_mode();
// The ] key: switches to monochrome and redraws everything.
void set_mono_mode();
// The c key, the palette and the mode switches: writes the colour select register.
void set_colour_register(int value);
