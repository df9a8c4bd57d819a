/*
 * Converts screen memory into a 640 x 200 RGB image, with one renderer for each video mode chosen
 * by render_screen_image. Each renderer writes every pixel through put_pixel and an unknown mode
 * blanks the whole image, so a ScreenImage can be reused without clearing it first.
 * render_current_screen supplies the global screen and adapter state, and screen_image_pixel reads
 * back what put_pixel stored.
 */
#include "engine/pictures/screen_image.h"

#include <cstring>

#include "engine/devices/display.h"
#include "engine/devices/raster.h"

namespace {

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;
constexpr int CELL_SIZE = 8;

// The caller keeps x below 640 and y below 200. Pixel (1, 1) starts at byte (640 + 1) * 3 = 1923.
void put_pixel(ScreenImage& image, int x, int y, uint32_t colour) {
    uint8_t* p = &image.rgb[(y * SCREEN_IMAGE_WIDTH + x) * 3];
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
}

// The bytes of pixel row y in the interleaved layout: even rows in the first bank, odd rows in
// the second.
const uint8_t* row_bytes(const FrameBuffer& memory, int y) {
    return &memory.bytes[row_offset(y)];
}

void render_colour(const FrameBuffer& memory, uint8_t colour_register, ScreenImage& image) {
    uint32_t colours[4];
    colour_mode_palette(colour_register, colours);
    for (int y = 0; y < SCREEN_IMAGE_HEIGHT; ++y) {
        const uint8_t* row = row_bytes(memory, y);
        for (int x = 0; x < 320; ++x) {
            // Four pixels a byte, the leftmost highest: x = 5 takes byte 1 shifted by 6 - 2 = 4,
            // and lands in image columns 10 and 11.
            int value = (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
            put_pixel(image, 2 * x, y, colours[value]);
            put_pixel(image, 2 * x + 1, y, colours[value]);
        }
    }
}

void render_mono(const FrameBuffer& memory, uint8_t colour_register, ScreenImage& image) {
    // The low four bits of the register colour the lit pixels; unlit ones are black whatever it
    // holds.
    uint32_t lit = rgbi_colour(colour_register & 0x0F);
    for (int y = 0; y < SCREEN_IMAGE_HEIGHT; ++y) {
        const uint8_t* row = row_bytes(memory, y);
        for (int x = 0; x < SCREEN_IMAGE_WIDTH; ++x) {
            // Eight pixels a byte, the leftmost in bit 7: x = 10 is bit 5 of byte 1.
            bool on = (row[x >> 3] >> (7 - (x & 7))) & 1;
            put_pixel(image, x, y, on ? lit : 0x000000);
        }
    }
}

// 80 x 25 character and attribute pairs; the attribute's low nibble is the foreground, bits 4-6
// the background (bit 7, blinking, is shown steady).
void render_text(const FrameBuffer& memory, ScreenImage& image) {
    // Cells run along each text row, two bytes each, without the interleaving of the graphics
    // modes. Cell 81 is read from bytes 162 and 163 and drawn at left 8, top 8.
    for (int cell = 0; cell < TEXT_COLUMNS * TEXT_ROWS; ++cell) {
        uint8_t character = memory.bytes[2 * cell];
        uint8_t attribute = memory.bytes[2 * cell + 1];
        uint32_t foreground = rgbi_colour(attribute & 0x0F);
        // The mask drops the blinking bit: attribute 0x9F gives foreground 15 and background 1,
        // not 9.
        uint32_t background = rgbi_colour((attribute >> 4) & 0x07);
        const uint8_t* glyph = font_glyph(character);
        int left = (cell % TEXT_COLUMNS) * CELL_SIZE;
        int top = (cell / TEXT_COLUMNS) * CELL_SIZE;
        for (int gy = 0; gy < CELL_SIZE; ++gy) {
            for (int gx = 0; gx < CELL_SIZE; ++gx) {
                // A glyph is one byte a row, with its leftmost pixel in bit 7.
                bool on = (glyph[gy] >> (7 - gx)) & 1;
                put_pixel(image, left + gx, top + gy, on ? foreground : background);
            }
        }
    }
}

} // namespace

void render_screen_image(const FrameBuffer& memory, int video_mode, uint8_t colour_register,
                         ScreenImage& image) {
    switch (video_mode) {
    case VIDEO_MODE_COLOUR:
        render_colour(memory, colour_register, image);
        return;
    case VIDEO_MODE_MONO:
        render_mono(memory, colour_register, image);
        return;
    case VIDEO_MODE_TEXT:
        render_text(memory, image);
        return;
    default:
        std::memset(image.rgb, 0, sizeof image.rgb);
        return;
    }
}

// Reads `screen` itself and not raster.draw_target, so a picture being drawn off-screen does not
// show up here.
void render_current_screen(ScreenImage& image) {
    render_screen_image(screen, video.video_mode, video.colour_register, image);
}

// Puts the three bytes together in the order put_pixel took them apart; x and y must lie inside
// the image.
uint32_t screen_image_pixel(const ScreenImage& image, int x, int y) {
    const uint8_t* p = &image.rgb[(y * SCREEN_IMAGE_WIDTH + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}
