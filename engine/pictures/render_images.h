// The renderer's file forms of a picture besides the PNG (engine/pictures/indexed_image.h) and the
// animated files (engine/pictures/frame_sequence.h): the frame buffer as an indexed image whose
// pixel indices are its pixel values, an SVG drawing of the segments and fills, and the screen
// buffer in the BASIC BSAVE form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/pictures/indexed_image.h"

// Called by the renderer for each picture: `memory` as an indexed image, 320 x 200 with indices
// 0..3 in colour mode, 640 x 200 with 0..1 in monochrome, and the colours the editor shows for
// them with this colour select register.
IndexedImage picture_image(const FrameBuffer& memory, bool mono, uint8_t colour_register);
// Called by the renderer for PNG and GIF output: `image` enlarged `scale` times by repeating
// pixels, and with `aspect` stretched to 4:3 (3/4 as high as wide) as a monitor showed it.
IndexedImage enlarged_image(const IndexedImage& image, int scale, bool aspect);

// One object of a picture as the SVG form writes it: the segments it draws, in order, and the seed
// record with the two fill colours when it holds seeds.
struct PictureObject {
    std::vector<Segment> segments;
    bool seeded = false; // `seed` holds the paint seeds: its first point for fill_color1, its
                         // second for fill_color2 (a colour of 0 is no seed)
    Segment seed{};
    uint8_t fill_color1 = 0;
    uint8_t fill_color2 = 0;
};

// Called by the renderer for .svg output: a drawing at 320 x 200 user units of the background,
// the filled pixels of `picture` as runs of <rect>s in their colours (the pixels that `picture`
// has and `outline`, the same segments drawn without fills, lacks), and one <path> per object in
// the line colour, each segment a subpath of its own from its first end to its second, the end
// points at their pixels' centres. The background and the runs are marked data-zavotel=
// "background" and "fills", so that zavotel-import leaves them out; an object with seeds carries
// its seed record's two points (data-seeds="x1 y1 x2 y2", pixel centres too) and its two fill
// colours (data-fills="c1 c2"), which zavotel-import takes back.
// `palette` holds the colours of the pixel values (its last is the line colour).
std::string svg_picture(const std::vector<PictureObject>& objects, const FrameBuffer& picture,
                        const FrameBuffer& outline, bool mono,
                        const std::vector<uint32_t>& palette);

// Bytes of the BSAVE header and of the whole .bsv file.
constexpr int BSAVE_HEADER_BYTES = 7;
constexpr int BSAVE_FILE_BYTES = BSAVE_HEADER_BYTES + FRAME_BUFFER_SIZE;
// Called by the renderer for .bsv output: the byte 0xFD, segment 0xB800, offset 0 and length
// 0x4000 (16-bit little-endian each), then the 16384 bytes of `memory` as they lie.
std::vector<uint8_t> bsave_picture(const FrameBuffer& memory);
