// The colour graphics adapter as the program sees it: its 16 KB screen memory, the colour select
// register, the video mode, and the BIOS video services that write text and clear areas.
#pragma once

#include <cstdint>

constexpr int FRAME_BUFFER_SIZE = 16384;

// 16384 bytes in the adapter's interleaved layout: even pixel rows from byte 0, odd pixel rows
// from byte 8192, 80 bytes a row. In text mode 3 the first 4000 bytes hold 80 x 25 character and
// attribute pairs.
struct FrameBuffer {
    uint8_t bytes[FRAME_BUFFER_SIZE];
};

// Video modes of the adapter.
constexpr int VIDEO_MODE_TEXT = 3;
constexpr int VIDEO_MODE_COLOUR = 4;
constexpr int VIDEO_MODE_MONO = 6;

struct VideoState {
    uint8_t video_mode; // 3 text (80 x 25), 4 colour graphics (320 x 200), 6 monochrome (640 x 200)
    uint8_t colour_register; // the colour select register
    uint8_t text_row;        // the text cursor on page 0
    uint8_t text_column;
};

// The two frame buffers, the screen and the off-screen buffer, lie in one block with a guard
// zone before, between and after them. Nothing the program does touches a zone; the tests fill
// them with a pattern and check it, so a write past either buffer's ends is seen.
constexpr int FRAME_GUARD_SIZE = 256;
struct FrameBufferBlock {
    uint8_t guard_before[FRAME_GUARD_SIZE];
    FrameBuffer screen;
    uint8_t guard_between[FRAME_GUARD_SIZE];
    FrameBuffer offscreen;
    uint8_t guard_after[FRAME_GUARD_SIZE];
};
extern FrameBufferBlock frame_buffers;

extern FrameBuffer& screen;
extern VideoState video;

// Puts the adapter back to its state at power-on: text mode 3, blank screen, cursor at 0, 0.
void video_init();

// Text columns of the current mode: 40 in mode 4, 80 in modes 3 and 6.
int video_columns();

// The BIOS services. Called by the raster helpers and the console.
// Set mode (service 00h): the screen memory is cleared and the cursor goes home.
void set_video_mode(int mode);
// Set and read the cursor (services 02h, 03h).
void bios_set_cursor(int row, int column);
// Scroll the window from (top, left) to (bottom, right) up by `lines` rows (service 06h); 0 lines
// blanks the window. Blank cells take colour 0.
void bios_scroll_up(int lines, int top, int left, int bottom, int right);
// Write character `c` with attribute `attr` `count` times from the cursor, which does not move
// (service 09h). In the graphics modes the attribute's low bits are the colour and bit 7 combines
// the glyph by exclusive OR.
void bios_write_char(uint8_t c, uint8_t attr, int count);
// Teletype output (service 0Eh): carriage return, line feed, backspace and bell act; any other
// character is written in colour 3 (colour 1 in monochrome) and the cursor advances, wrapping to
// the next row; a line feed on the bottom row scrolls the screen up one row.
void bios_teletype(uint8_t c);

// The 8 x 8 glyph of character c, top row first, leftmost pixel in bit 7.
const uint8_t* font_glyph(uint8_t c);
