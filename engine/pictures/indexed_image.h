// The screen as an indexed picture, for saving it: each pixel's index is its pixel value in the
// screen memory and the colour table holds the colours the adapter shows for those values. Used
// by the editor's screenshot and by every program that exports pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/devices/video.h"

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // row-major, top row first, one index a pixel
    std::vector<uint32_t> palette; // 0xRRGGBB for each index
};

// The graphics modes' pictures: 320 x 200 with indices 0..3 in colour mode, 640 x 200 with 0..1
// in monochrome mode. False (and `image` untouched) in text mode or any other mode.
bool screen_indexed_image(const FrameBuffer& memory, int video_mode, uint8_t colour_register,
                          IndexedImage& image);

// `image` as a 4:3 monitor showed it, `width` x `height` (640 x 480 for the usual size): each
// pixel takes the index of the image pixel under its centre.
IndexedImage stretched_image(const IndexedImage& image, int width, int height);

// The PNG file of `image`, indexed with its colour table, into `png`; false when it cannot be
// encoded (an empty image, more than 256 colours, or the encoder failed).
bool encode_png(const IndexedImage& image, std::vector<uint8_t>& png);
