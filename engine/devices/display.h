// The two display modes and the colour select register.
#pragma once

#include <cstdint>

constexpr uint8_t DISPLAY_MONO = 1;   // adapter mode 6, 640 x 200, 80 text columns
constexpr uint8_t DISPLAY_COLOUR = 2; // adapter mode 4, 320 x 200, 40 text columns

// The colour select register's value as each mode is entered.
constexpr uint8_t COLOUR_REGISTER_COLOUR = 0x20;
constexpr uint8_t COLOUR_REGISTER_MONO = 0x0F;

struct DisplayState {
    uint8_t display_mode;
};

extern DisplayState display;

// Puts display_mode back to monochrome, its value before start-up switches to colour.
void display_init();

// Called by the mode-switch commands, the renderer and tests: puts the adapter into `mode`
// (DISPLAY_COLOUR or DISPLAY_MONO): the adapter mode, which clears the screen memory, the pixel
// masks of the raster and the colour select register's start value. Redraws nothing.
void set_display_mode(uint8_t mode);
// Called by the c key, the palette and set_display_mode: writes the colour select register.
void set_colour_register(int value);

// Called by the value entry for colour and palette questions: clears pixel rows 8 to 39 of the
// screen and draws three samples, rectangles 61 x 21 at x 80, 160 and 240 filled with colours 1,
// 2 and 3 (in monochrome the first stays empty). The fill colour is left at 3.
void draw_swatches();

// Called by the screen renderer: one of the adapter's 16 RGBI colours (index 0..15, higher bits
// ignored) as 0xRRGGBB.
uint32_t rgbi_colour(int index);
// Called by the screen renderer: the four colours of the colour mode for this colour select
// register, as 0xRRGGBB. Pixel value 0 is the background (bits 0-3); 1 to 3 come from the palette
// (bit 5: green, red, brown or cyan, magenta, light grey), intensified when bit 4 is set.
void colour_mode_palette(uint8_t colour_register, uint32_t colours[4]);
