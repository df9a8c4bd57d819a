/*
 * Carries out mode setting, text output and scrolling by writing straight into the bytes of the
 * screen buffer. Everything is addressed by character cell: the current mode fixes how many pieces
 * and bytes a cell has, and cell_offset turns a cell into a byte position. The mode and the cursor
 * are shared through `video`, so all output depends on the last set_video_mode call. Teletype
 * output ends in bios_write_char for the character and in bios_scroll_up when the cursor would
 * pass the bottom row.
 */
#include "engine/devices/video.h"

#include <algorithm>
#include <cstring>

#include "engine/devices/raster.h"

FrameBufferBlock frame_buffers;
FrameBuffer& screen = frame_buffers.screen;
VideoState video;

namespace {

constexpr int TEXT_ROWS = 25;
constexpr int TEXT_MODE_BYTES = 80 * TEXT_ROWS * 2;
constexpr uint8_t BLANK_CHAR = 0x20;
constexpr uint8_t BLANK_ATTRIBUTE = 0x07;

bool graphics_mode() {
    return video.video_mode == VIDEO_MODE_COLOUR || video.video_mode == VIDEO_MODE_MONO;
}

// A text cell is `cell_lines` pieces of `cell_bytes` bytes: one character and attribute pair in
// text mode; eight pixel rows of two bytes (colour) or one byte (monochrome) in graphics.
int cell_lines() {
    return graphics_mode() ? 8 : 1;
}
int cell_bytes() {
    return video.video_mode == VIDEO_MODE_MONO ? 1 : 2;
}

// Where piece `line` of the cell at (row, column) starts; the cells of a row lie side by side, so
// a run of cells on one line is one contiguous run of bytes.
int cell_offset(int row, int line, int column) {
    if (!graphics_mode()) {
        return (row * 80 + column) * 2;
    }
    return row_offset(row * 8 + line) + column * cell_bytes();
}

void blank_cells(int row, int left, int right) {
    const int count = right - left + 1;
    if (!graphics_mode()) {
        uint8_t* cell = screen.bytes + cell_offset(row, 0, left);
        for (int i = 0; i < count; ++i) {
            cell[2 * i] = BLANK_CHAR;
            cell[2 * i + 1] = BLANK_ATTRIBUTE;
        }
        return;
    }
    // Consecutive pixel rows lie in different halves of the buffer, so a cell cannot be cleared in
    // one run and each line gets its own.
    for (int line = 0; line < 8; ++line) {
        std::memset(screen.bytes + cell_offset(row, line, left), 0, count * cell_bytes());
    }
}

void copy_cells(int from_row, int to_row, int left, int right) {
    const int length = (right - left + 1) * cell_bytes();
    for (int line = 0; line < cell_lines(); ++line) {
        std::memmove(screen.bytes + cell_offset(to_row, line, left),
                     screen.bytes + cell_offset(from_row, line, left), length);
    }
}

// The glyph row `bits` as two bytes of 2-bit pixels of `colour`, leftmost pixel highest.
uint16_t widen(uint8_t bits, uint8_t colour) {
    uint16_t wide = 0;
    for (int i = 0; i < 8; ++i) {
        if (bits & (0x80 >> i)) {
            // Pixel i takes bits 15 - 2i and 14 - 2i: bits 0x81 in colour 3 give 0xC000 | 0x0003 =
            // 0xC003.
            wide |= static_cast<uint16_t>(colour << (14 - 2 * i));
        }
    }
    return wide;
}

void draw_glyph(int row, int column, uint8_t c, uint8_t attr) {
    const uint8_t* glyph = font_glyph(c);
    const bool exclusive = (attr & 0x80) != 0;
    const uint8_t colour = attr & 3;
    for (int line = 0; line < 8; ++line) {
        uint8_t* cell = screen.bytes + cell_offset(row, line, column);
        // Monochrome uses the glyph byte as it is, one bit a pixel, whatever the colour; the
        // second byte counts only in colour mode.
        uint8_t piece[2] = {glyph[line], 0};
        if (video.video_mode == VIDEO_MODE_COLOUR) {
            const uint16_t wide = widen(glyph[line], colour);
            piece[0] = static_cast<uint8_t>(wide >> 8);
            piece[1] = static_cast<uint8_t>(wide);
        }
        for (int i = 0; i < cell_bytes(); ++i) {
            // Drawing the same glyph twice by exclusive OR restores what was there, while a plain
            // store also sets the cell's background to 0.
            cell[i] = exclusive ? cell[i] ^ piece[i] : piece[i];
        }
    }
}

void scroll_screen_one_row() {
    bios_scroll_up(1, 0, 0, TEXT_ROWS - 1, video_columns() - 1);
}

void next_row() {
    // Testing with >= also catches a cursor that was set below the last row; it is pulled back to
    // row 24 before the scroll.
    if (video.text_row >= TEXT_ROWS - 1) {
        video.text_row = TEXT_ROWS - 1;
        scroll_screen_one_row();
        return;
    }
    ++video.text_row;
}

} // namespace

void video_init() {
    set_video_mode(VIDEO_MODE_TEXT);
    // Set here because set_video_mode leaves the colour register alone.
    video.colour_register = 0;
}

int video_columns() {
    return video.video_mode == VIDEO_MODE_COLOUR ? 40 : 80;
}

void set_video_mode(int mode) {
    // An unknown mode changes nothing: mode, memory and cursor stay as they were, and the rest of
    // the code can rely on one of three modes once one has been set.
    if (mode != VIDEO_MODE_TEXT && mode != VIDEO_MODE_COLOUR && mode != VIDEO_MODE_MONO) {
        return;
    }
    video.video_mode = static_cast<uint8_t>(mode);
    std::memset(screen.bytes, 0, sizeof screen.bytes);
    if (mode == VIDEO_MODE_TEXT) {
        // A blank text cell is a space with its attribute, not zero bytes, so the first 4000 bytes
        // are filled again after the clearing.
        for (int i = 0; i < TEXT_MODE_BYTES; i += 2) {
            screen.bytes[i] = BLANK_CHAR;
            screen.bytes[i + 1] = BLANK_ATTRIBUTE;
        }
    }
    bios_set_cursor(0, 0);
}

void bios_set_cursor(int row, int column) {
    // Row and column are cut to 8 bits without a range check: -1 becomes 255. The functions that
    // write test the position themselves.
    video.text_row = static_cast<uint8_t>(row);
    video.text_column = static_cast<uint8_t>(column);
}

void bios_scroll_up(int lines, int top, int left, int bottom, int right) {
    // The window is cut to the screen first, so the cell copies below stay inside the buffer.
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, TEXT_ROWS - 1);
    right = std::min(right, video_columns() - 1);
    if (top > bottom || left > right) {
        return;
    }
    const int height = bottom - top + 1;
    // Scrolling by the whole height or more leaves nothing to keep; with lines equal to height the
    // copy loop does not run and every row of the window is blanked.
    if (lines <= 0 || lines >= height) {
        lines = height;
    }
    // Rows go from top to bottom so that each is read before it is overwritten. For the full
    // screen and one line, rows 1 to 24 move to 0 to 23 and row 24 is blanked.
    for (int row = top; row + lines <= bottom; ++row) {
        copy_cells(row + lines, row, left, right);
    }
    for (int row = bottom - lines + 1; row <= bottom; ++row) {
        blank_cells(row, left, right);
    }
}

void bios_write_char(uint8_t c, uint8_t attr, int count) {
    const int row = video.text_row;
    const int column = video.text_column;
    if (row >= TEXT_ROWS || column >= video_columns()) {
        return;
    }
    // The cells run to the right of the cursor and stop at the row's end.
    const int last = std::min(column + count, video_columns());
    // A count of 0 or less writes nothing, since last is then not beyond column.
    for (int col = column; col < last; ++col) {
        if (graphics_mode()) {
            draw_glyph(row, col, c, attr);
            continue;
        }
        uint8_t* cell = screen.bytes + cell_offset(row, 0, col);
        cell[0] = c;
        cell[1] = attr;
    }
}

void bios_teletype(uint8_t c) {
    switch (c) {
    case '\r':
        video.text_column = 0;
        return;
    case '\n':
        // A line feed keeps the column; only a carriage return takes it back to 0.
        next_row();
        return;
    case '\b':
        if (video.text_column > 0) {
            --video.text_column;
        }
        return;
    case '\a':
        return;
    default:
        break;
    }
    // A cursor left beyond the row's end goes on at the start of the next row.
    if (video.text_column >= video_columns()) {
        video.text_column = 0;
        next_row();
    }
    const uint8_t attr = video.video_mode == VIDEO_MODE_COLOUR ? 3
                         : video.video_mode == VIDEO_MODE_MONO ? 1
                                                               : BLANK_ATTRIBUTE;
    bios_write_char(c, attr, 1);
    ++video.text_column;
    // The wrap happens as soon as the last column is filled, so a character in the bottom right
    // cell scrolls the screen at once.
    if (video.text_column >= video_columns()) {
        video.text_column = 0;
        next_row();
    }
}
