// The colour and monochrome display modes and the colour select register.
#include "devices/display.h"

#include "devices/raster.h"
#include "devices/video.h"

DisplayState display;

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
