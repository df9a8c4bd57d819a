// The screen image scaled to a window's picture rectangle by the host's processor, for hosts
// whose only OpenGL is itself drawn by the processor. The image is enlarged by nearest neighbour
// to the smallest whole multiple at least as big as the picture, then sampled linearly at each
// picture pixel's centre with the edges clamped: the picture a graphics processor makes of it.
// Only the part of the picture that the changed image pixels reach is scaled again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pictures/screen_image.h"

// One axis of the scaling: for each picture pixel along it, the two image pixels it blends and
// the second one's share in 256ths.
struct ScaleAxis {
    std::vector<int> first;
    std::vector<int> second;
    std::vector<int> share;
};

// A part of the picture, in picture pixels; empty when `w` or `h` is 0.
struct PictureRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct ScaledPicture {
    int width = 0;
    int height = 0;
    bool valid = false; // `pixels` shows `image`
    ScaleAxis columns;
    ScaleAxis rows;
    std::vector<uint32_t> widened; // each image row scaled to the picture's width, 0xRRGGBB
    std::vector<uint32_t> pixels;  // the picture, row-major, 0xRRGGBB
    ScreenImage image;             // the image `pixels` was scaled from
};

// Called by a host when its picture rectangle gets a new size (and at the start): plans the
// scaling for a `width` x `height` picture; the next update scales the whole picture.
void scaled_picture_resize(ScaledPicture& picture, int width, int height);

// Called by a host before it shows the picture: scales what differs between `image` and the image
// shown last (everything after a resize) and returns the part of the picture that changed.
PictureRect scaled_picture_update(ScaledPicture& picture, const ScreenImage& image);
