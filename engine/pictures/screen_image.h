// The picture the adapter would send to the monitor, as an RGB image: the 16 KB screen memory read
// in the current video mode with the colour select register applied. Every host that shows or
// exports the screen goes through this; it knows nothing of windows or files.
#pragma once

#include <cstdint>

#include "engine/devices/display.h"
#include "engine/devices/video.h"

// Every mode comes out 640 x 200: colour-mode pixels are doubled horizontally, text cells are
// 8 x 8 image pixels.
constexpr int SCREEN_IMAGE_WIDTH = 640;
constexpr int SCREEN_IMAGE_HEIGHT = 200;

// Row-major, top row first, three bytes (red, green, blue) a pixel.
struct ScreenImage {
    uint8_t rgb[SCREEN_IMAGE_WIDTH * SCREEN_IMAGE_HEIGHT * 3];
};

// Renders `memory` as the adapter shows it in `video_mode` (3 text, 4 colour, 6 monochrome; any
// other mode gives a black image).
void render_screen_image(const FrameBuffer& memory, int video_mode, uint8_t colour_register,
                         ScreenImage& image);

// The same for the screen and the adapter state as they stand now.
void render_current_screen(ScreenImage& image);

// The colour of image pixel (x, y) as 0xRRGGBB.
uint32_t screen_image_pixel(const ScreenImage& image, int x, int y);
