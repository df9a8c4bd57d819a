// The renderer's file forms of a picture: indexed PNG and GIF images whose pixel indices are the
// pixel values of the frame buffer, an SVG drawing of the segments and fills, and the screen
// buffer in the BASIC BSAVE form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/video.h"
#include "document/document.h"

// One byte a pixel, row-major from the top: the pixel value (0..3 in colour, 0..1 monochrome).
struct IndexedImage {
    int width;
    int height;
    std::vector<uint8_t> pixels;
};

// The colours of the pixel values, as 0xRRGGBB: four in colour mode, two in monochrome.
struct ImagePalette {
    int count;
    uint32_t rgb[4];
};

// Called by the renderer for each picture: the pixel values of `memory`, 320 x 200 in colour mode,
// 640 x 200 in monochrome.
IndexedImage indexed_picture(const FrameBuffer& memory, bool mono);
// Called by the renderer for PNG and GIF output: `image` enlarged `scale` times by repeating
// pixels, and with `aspect` stretched to 4:3 (3/4 as high as wide) by repeating rows.
IndexedImage enlarge_picture(const IndexedImage& image, int scale, bool aspect);
// Called by the renderer: the colours the editor shows for the pixel values in this mode with
// this colour select register.
ImagePalette picture_palette(bool mono, uint8_t colour_register);

// Called by the renderer for .png output: the indexed PNG of `image` into `out`; false (with
// `out` unspecified) when the encoder fails.
bool encode_png(const IndexedImage& image, const ImagePalette& palette, std::vector<uint8_t>& out);

// An animated GIF being written into memory: a global colour table, the NETSCAPE extension that
// loops forever, then one whole image a frame, each with its own delay.
struct GifOutput {
    void* gif; // the encoder's handle; nullptr after gif_finish
    std::vector<uint8_t> bytes;
    bool failed;
};
// Called by the renderer before the first frame; false when the encoder cannot start.
bool gif_begin(GifOutput& output, int width, int height, const ImagePalette& palette);
// Called for each frame: appends `image` (of the size given to gif_begin) shown for
// `delay_centiseconds`. False once the encoder has failed.
bool gif_add_frame(GifOutput& output, const IndexedImage& image, int delay_centiseconds);
// Called after the last frame, and on every way out: ends the file; false when the encoder failed
// at any point.
bool gif_finish(GifOutput& output);
// Called for each GIF frame: the delay of frame `index` (0-based) in centiseconds at `fps` frames a
// second. The delays are rounded so that their running sum never drifts from the true time.
int gif_frame_delay(int index, int fps);

// Called by the renderer for .svg output: a drawing at 320 x 200 user units of the background,
// the filled pixels of `picture` as runs of <rect>s in their colours (the pixels that `picture`
// has and `outline`, the same segments drawn without fills, lacks), and one <line> per segment in
// the line colour.
std::string svg_picture(const std::vector<Segment>& segments, const FrameBuffer& picture,
                        const FrameBuffer& outline, bool mono, const ImagePalette& palette);

// Bytes of the BSAVE header and of the whole .bsv file.
constexpr int BSAVE_HEADER_BYTES = 7;
constexpr int BSAVE_FILE_BYTES = BSAVE_HEADER_BYTES + FRAME_BUFFER_SIZE;
// Called by the renderer for .bsv output: the byte 0xFD, segment 0xB800, offset 0 and length
// 0x4000 (16-bit little-endian each), then the 16384 bytes of `memory` as they lie.
std::vector<uint8_t> bsave_picture(const FrameBuffer& memory);
