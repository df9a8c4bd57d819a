// The picture the adapter would send to the monitor, as an RGB image: the 16 KB screen memory read
// in the current video mode with the colour select register applied. Every host that shows or
// exports the screen goes through this; it knows nothing of windows or files.
#pragma once

#include <cstdint>

#include "devices/video.h"

// Every mode comes out 640 x 200: colour-mode pixels are doubled horizontally, text cells are
// 8 x 8 image pixels.
constexpr int SCREEN_IMAGE_WIDTH = 640;
constexpr int SCREEN_IMAGE_HEIGHT = 200;

// Row-major, top row first, three bytes (red, green, blue) a pixel.
struct ScreenImage {
    uint8_t rgb[SCREEN_IMAGE_WIDTH * SCREEN_IMAGE_HEIGHT * 3];
};

// One of the adapter's 16 RGBI colours (index 0..15, higher bits ignored) as 0xRRGGBB.
uint32_t rgbi_colour(int index);

// The four colours of the colour graphics mode for this colour select register, as 0xRRGGBB:
// pixel value 0 is the background (bits 0-3), 1 to 3 come from the palette (bit 5) in normal or
// intensified form (bit 4).
void colour_mode_palette(uint8_t colour_register, uint32_t colours[4]);

// Renders `memory` as the adapter shows it in `video_mode` (3 text, 4 colour, 6 monochrome; any
// other mode gives a black image).
void render_screen_image(const FrameBuffer& memory, int video_mode, uint8_t colour_register,
                         ScreenImage& image);

// The same for the screen and the adapter state as they stand now.
void render_current_screen(ScreenImage& image);

// The colour of image pixel (x, y) as 0xRRGGBB.
uint32_t screen_image_pixel(const ScreenImage& image, int x, int y);
