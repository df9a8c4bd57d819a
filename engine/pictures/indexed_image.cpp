/*
 * Unpacks the screen memory of the two graphics modes into one index a byte, resamples such a
 * picture to another size, and encodes it as a PNG through libpng. The colour table travels beside
 * the pixels, so resizing moves indices about and never mixes two colours. stretched_image and
 * encode_png read their input without changing it, and the functions share no state, so they can
 * be called in any order on any IndexedImage.
 */
#include "engine/pictures/indexed_image.h"

#include <cstring>
#include <vector>

// The web build has no libpng: there the page encodes its screenshots itself and encode_png
// always fails.
#ifndef ZAVOTEL_NO_PNG
#include <png.h>
#endif

#include "engine/devices/raster.h"
#include "engine/pictures/screen_image.h"

namespace {

constexpr int SCREEN_HEIGHT = 200;

// The bytes of pixel row y in the interleaved layout.
const uint8_t* row_bytes(const FrameBuffer& memory, int y) {
    return &memory.bytes[row_offset(y)];
}

} // namespace

bool screen_indexed_image(const FrameBuffer& memory, int video_mode, uint8_t colour_register,
                          IndexedImage& image) {
    // This test comes before the first write to `image`, which is what leaves the caller's picture
    // as it was when the mode is refused.
    if (video_mode != VIDEO_MODE_COLOUR && video_mode != VIDEO_MODE_MONO) return false;
    const bool colour = video_mode == VIDEO_MODE_COLOUR;
    // Colour mode packs 2 bits a pixel, so 4 pixels a byte and mask 3; monochrome packs 1 bit, so
    // 8 pixels a byte and mask 1. The loop below serves both modes through these three numbers.
    const int bits = colour ? 2 : 1;
    const int per_byte = 8 / bits;
    const int mask = (1 << bits) - 1;
    image.width = colour ? 320 : 640;
    image.height = SCREEN_HEIGHT;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (colour) {
        uint32_t colours[4];
        colour_mode_palette(colour_register, colours);
        image.palette.assign(colours, colours + 4);
    } else {
        image.palette = {0x000000, rgbi_colour(colour_register & 0x0F)};
    }
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint8_t* row = row_bytes(memory, y);
        uint8_t* out = &image.pixels[static_cast<size_t>(y) * image.width];
        for (int x = 0; x < image.width; ++x) {
            // The leftmost pixel sits in a byte's highest bits. Colour x = 5 is in byte 1 with
            // shift 8 - 2 * 2 = 4, so bits 5-4; monochrome x = 5 is in byte 0 with shift 8 - 6 =
            // 2.
            const int shift = 8 - bits * (x % per_byte + 1);
            out[x] = static_cast<uint8_t>((row[x / per_byte] >> shift) & mask);
        }
    }
    return true;
}

IndexedImage stretched_image(const IndexedImage& image, int width, int height) {
    IndexedImage out;
    out.palette = image.palette;
    // An empty or negative size gives a picture of 0 x 0 that still has the colour table. The
    // return must come before the casts to size_t below, which would turn a negative size into a
    // huge one.
    if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    // The column each output column takes, worked out once; a row that takes the same image row
    // as the one above it is a copy of it.
    std::vector<int> from_x(static_cast<size_t>(width));
    // (x + 1/2) * image.width / width with both sides doubled to stay in integers. From 320 to 640
    // columns, x = 3 takes 7 * 320 / 1280 = 1, and the last, x = 639, takes 319, so the result
    // stays inside the row.
    for (int x = 0; x < width; ++x)
        from_x[static_cast<size_t>(x)] =
            static_cast<int>((2LL * x + 1) * image.width / (2LL * width));
    // -1 matches no image row, so the first output row is always worked out and the copy from the
    // row above never reaches before the buffer.
    int last_y = -1;
    for (int y = 0; y < height; ++y) {
        const int from_y = static_cast<int>((2LL * y + 1) * image.height / (2LL * height));
        uint8_t* to = &out.pixels[static_cast<size_t>(y) * width];
        if (from_y == last_y) {
            std::memcpy(to, to - width, static_cast<size_t>(width));
            continue;
        }
        last_y = from_y;
        const uint8_t* row = &image.pixels[static_cast<size_t>(from_y) * image.width];
        for (int x = 0; x < width; ++x)
            to[x] = row[from_x[static_cast<size_t>(x)]];
    }
    return out;
}

#ifdef ZAVOTEL_NO_PNG
// Leaves the vector untouched, so callers must go by the result and not by its contents.
bool encode_png(const IndexedImage&, std::vector<uint8_t>&) {
    return false;
}
#else
bool encode_png(const IndexedImage& image, std::vector<uint8_t>& png) {
    const size_t palette_size = image.palette.size();
    // libpng gets a bare pointer and reads width * height indices from it, so the pixel count must
    // match the size exactly. An index is one byte, hence the limit of 256 colours.
    if (image.width <= 0 || image.height <= 0 || palette_size == 0 || palette_size > 256 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        return false;
    std::vector<png_byte> colour_map(palette_size * 3);
    for (size_t i = 0; i < palette_size; ++i) {
        // The bytes go in as red, green, blue, the order PNG_FORMAT_RGB_COLORMAP asks for; the
        // casts keep the low eight bits of each shift.
        colour_map[3 * i] = static_cast<png_byte>(image.palette[i] >> 16);
        colour_map[3 * i + 1] = static_cast<png_byte>(image.palette[i] >> 8);
        colour_map[3 * i + 2] = static_cast<png_byte>(image.palette[i]);
    }
    png_image description{};
    description.version = PNG_IMAGE_VERSION;
    description.width = static_cast<png_uint_32>(image.width);
    description.height = static_cast<png_uint_32>(image.height);
    description.format = PNG_FORMAT_RGB_COLORMAP;
    description.colormap_entries = static_cast<png_uint_32>(palette_size);
    // The first call measures the file, the second writes it.
    png_alloc_size_t size = 0;
    // With no buffer given, libpng only stores the bytes needed in `size`. A failure here leaves
    // `png` as the caller passed it.
    if (!png_image_write_to_memory(&description, nullptr, &size, 0, image.pixels.data(),
                                   image.width, colour_map.data())) {
        png_image_free(&description);
        return false;
    }
    png.resize(size);
    const bool written =
        png_image_write_to_memory(&description, png.data(), &size, 0, image.pixels.data(),
                                  image.width, colour_map.data()) != 0;
    png_image_free(&description);
    // The second call sets `size` to the bytes really written, so the vector is cut to that, or
    // emptied when writing failed.
    png.resize(written ? size : 0);
    return written;
}
#endif
