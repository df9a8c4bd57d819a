// The colour and monochrome display modes and the colour select register.
#include "engine/devices/display.h"

#include "engine/devices/fill.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"

DisplayState display;

namespace {
constexpr int SWATCH_SPACING = 80;
constexpr int SWATCH_WIDTH = 60;
constexpr int SWATCH_TOP = 20;
constexpr int SWATCH_BOTTOM = 40;
constexpr int SWATCH_SEED_X = 2;
constexpr int SWATCH_SEED_Y = 32;

// The monitor's colours for the four bits red, green, blue and intensity. Colour 6 is brown: its
// green is halved.
constexpr uint32_t RGBI_COLOURS[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
} // namespace

void display_init() {
    display.display_mode = DISPLAY_MONO;
}

void set_colour_register(int value) {
    video.colour_register = static_cast<uint8_t>(value);
}

void set_display_mode(uint8_t mode) {
    const bool colour = mode == DISPLAY_COLOUR;
    set_video_mode(colour ? VIDEO_MODE_COLOUR : VIDEO_MODE_MONO);
    display.display_mode = colour ? DISPLAY_COLOUR : DISPLAY_MONO;
    raster.pixel_mask = colour ? 0xC0 : 0x80;
    raster.right_pixel_mask = colour ? 0x03 : 0x02;
    set_colour_register(colour ? COLOUR_REGISTER_COLOUR : COLOUR_REGISTER_MONO);
}

void draw_swatches() {
    clear_swatch_band();
    for (int colour = 1; colour <= 3; ++colour) {
        const int left = SWATCH_SPACING * colour;
        draw_rectangle(left, SWATCH_TOP, left + SWATCH_WIDTH, SWATCH_BOTTOM);
        set_fill_colour(colour);
        // In monochrome the outlines light only pixels that colour 1 does not share, so its fill
        // would run over the whole screen, text included: that sample stays an outline.
        if (display.display_mode == DISPLAY_MONO && colour == 1) continue;
        flood_fill(left + SWATCH_SEED_X, SWATCH_SEED_Y);
    }
}

uint32_t rgbi_colour(int index) {
    return RGBI_COLOURS[index & 0x0F];
}

void colour_mode_palette(uint8_t colour_register, uint32_t colours[4]) {
    // Palette 0 is green, red, brown; palette 1 cyan, magenta, light grey; the intensity bit
    // selects the bright forms of all three.
    const int first = (colour_register & 0x20) ? 3 : 2;
    const int bright = (colour_register & 0x10) ? 8 : 0;
    colours[0] = rgbi_colour(colour_register & 0x0F);
    for (int value = 1; value < 4; ++value)
        colours[value] = rgbi_colour(first + 2 * (value - 1) + bright);
}
