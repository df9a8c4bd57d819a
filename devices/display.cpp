// The colour and monochrome display modes and the colour select register.
#include "devices/display.h"

#include "devices/fill.h"
#include "devices/raster.h"
#include "devices/video.h"

DisplayState display;

namespace {
constexpr int SWATCH_SPACING = 80;
constexpr int SWATCH_WIDTH = 60;
constexpr int SWATCH_TOP = 20;
constexpr int SWATCH_BOTTOM = 40;
constexpr int SWATCH_SEED_X = 2;
constexpr int SWATCH_SEED_Y = 32;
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
