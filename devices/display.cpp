// The colour and monochrome display modes and the colour select register.
#include "devices/display.h"

#include "devices/raster.h"
#include "devices/video.h"
#include "document/redraw.h"
#include "shell/menus.h"

DisplayState display;

namespace {
constexpr int DISPLAY_ITEM = 2;
}

void display_init() {
    display.display_mode = DISPLAY_MONO;
}

void set_colour_register(int value) {
    video.colour_register = static_cast<uint8_t>(value);
}

void set_colour_mode() {
    if (display.display_mode == DISPLAY_COLOUR) {
        set_mono_mode();
        return;
    }
    set_menu_label(MENU_SPECIAL, DISPLAY_ITEM, "*B & W mode");
    set_video_mode(VIDEO_MODE_COLOUR);
    display.display_mode = DISPLAY_COLOUR;
    raster.pixel_mask = 0xC0;
    raster.right_pixel_mask = 0x03;
    set_colour_register(0x20);
    close_and_redraw();
}

void set_mono_mode() {
    set_menu_label(MENU_SPECIAL, DISPLAY_ITEM, "*Color mode");
    set_video_mode(VIDEO_MODE_MONO);
    display.display_mode = DISPLAY_MONO;
    raster.pixel_mask = 0x80;
    raster.right_pixel_mask = 0x02;
    set_colour_register(0x0F);
    close_and_redraw();
}
