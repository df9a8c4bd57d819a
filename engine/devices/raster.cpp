#include "engine/devices/raster.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/devices/display.h"
#include "engine/port/engine_port.h"

RasterState raster;
FrameBuffer& offscreen_buffer = frame_buffers.offscreen;

namespace {

constexpr int BANK_SIZE = 8192;
// Going down from an odd row lands on the next even row: +8192 overshoots by this much.
constexpr int BANK_WRAP = 16304;

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;

bool on_screen(int64_t x, int64_t y) {
    return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
}

// The byte offset and mask of an on-screen logical pixel.
int pixel_offset(int x, int y) {
    return row_offset(y) + (x >> 2);
}
uint8_t pixel_bits(int x) {
    return static_cast<uint8_t>(raster.pixel_mask >> (2 * (x & 3)));
}

void combine(uint8_t* bytes, int offset, uint8_t mask, bool exclusive) {
    if (exclusive) {
        bytes[offset] ^= mask;
    } else {
        bytes[offset] |= mask;
    }
}

// One step of the line walk. The logical position (x, y) is kept only to tell when the walk
// enters and leaves the visible area; while it is inside, the byte offset and the mask travel
// with it so that no address is computed per pixel.
struct Pen {
    int64_t x;
    int64_t y;
    int offset;
    uint8_t mask;
    bool placed; // offset and mask are valid (the pen has been on screen)
};

void move_right(Pen& pen) {
    ++pen.x;
    if (!pen.placed) {
        return;
    }
    pen.mask = static_cast<uint8_t>(pen.mask >> 2);
    if (pen.mask == 0) {
        pen.mask = raster.pixel_mask;
        ++pen.offset;
    }
}

void move_left(Pen& pen) {
    --pen.x;
    if (!pen.placed) {
        return;
    }
    pen.mask = static_cast<uint8_t>(pen.mask << 2);
    if (pen.mask == 0) {
        pen.mask = raster.right_pixel_mask;
        --pen.offset;
    }
}

void move_down(Pen& pen) {
    ++pen.y;
    if (!pen.placed) {
        return;
    }
    pen.offset += BANK_SIZE;
    if (pen.offset >= FRAME_BUFFER_SIZE) {
        pen.offset -= BANK_WRAP;
    }
}

void move_up(Pen& pen) {
    --pen.y;
    if (!pen.placed) {
        return;
    }
    pen.offset -= BANK_SIZE;
    if (pen.offset < 0) {
        pen.offset += BANK_WRAP;
    }
}

// The shape of one walk: how many steps, the error terms, and which way the straight and the
// diagonal moves go. The straight move is along the major axis; the diagonal adds the minor one.
struct Walk {
    int64_t steps;
    int64_t error;
    int64_t straight_gain;
    int64_t diagonal_gain;
    bool x_major;
    int minor; // x-major: -1 up or +1 down; y-major: -1 left or +1 right
};

void step(Pen& pen, const Walk& walk, bool diagonal) {
    if (walk.x_major) {
        move_right(pen);
        if (diagonal) {
            walk.minor < 0 ? move_up(pen) : move_down(pen);
        }
        return;
    }
    if (diagonal) {
        walk.minor < 0 ? move_left(pen) : move_right(pen);
    }
    move_down(pen);
}

// Walks the segment from (x, y). The visible part of a segment is one unbroken run of its pixels
// (x and y each change monotonically), so the pen's address is set once where the run begins and
// the walk stops where it ends.
void trace(FrameBuffer& target, int64_t x, int64_t y, Walk walk) {
    const bool exclusive = (raster.xor_mode & 1) != 0;
    Pen pen{x, y, 0, 0, false};
    for (int64_t i = 0;; ++i) {
        if (on_screen(pen.x, pen.y)) {
            if (!pen.placed) {
                pen.offset = pixel_offset(static_cast<int>(pen.x), static_cast<int>(pen.y));
                pen.mask = pixel_bits(static_cast<int>(pen.x));
                pen.placed = true;
            }
            combine(target.bytes, pen.offset, pen.mask, exclusive);
        } else if (pen.placed) {
            return;
        }
        if (i == walk.steps) {
            return;
        }
        const bool diagonal = walk.error > 0;
        walk.error += diagonal ? walk.diagonal_gain : walk.straight_gain;
        step(pen, walk, diagonal);
    }
}

// The walks of a segment whose both ends lie on the screen, so every pixel of it does: the same
// pixels as trace, without the edge tests, with the address moved in place of the logical
// position, and with the minor-axis move made by selection rather than by a branch (its pattern
// changes with every slope, so a branch would be mispredicted at about every other pixel).

// Moves the address one row down (`bank_step` BANK_SIZE), up (-BANK_SIZE) or not at all (0):
// the rows alternate between the two banks, so a step past either bank's end wraps to the other.
int row_step(int offset, int bank_step) {
    offset += bank_step;
    offset -= offset >= FRAME_BUFFER_SIZE ? BANK_WRAP : 0;
    offset += offset < 0 ? BANK_WRAP : 0;
    return offset;
}

// A walk's state in locals rather than in the walk's fields: every byte written could alias
// those and force them to be read again at each pixel.
struct VisiblePen {
    uint8_t* bytes;
    bool exclusive;
    int offset;
    uint8_t mask;
    int64_t error, steps, straight_gain, diagonal_gain;
};

VisiblePen place_pen(FrameBuffer& target, int x, int y, const Walk& walk) {
    return {target.bytes, (raster.xor_mode & 1) != 0, pixel_offset(x, y), pixel_bits(x), walk.error,
            walk.steps,   walk.straight_gain,         walk.diagonal_gain};
}

// One pixel combined; false when it was the last. Otherwise the error moves on, and the result
// says whether this step is diagonal.
bool plot_and_advance(VisiblePen& pen, int64_t i, bool& diagonal) {
    combine(pen.bytes, pen.offset, pen.mask, pen.exclusive);
    if (i == pen.steps) {
        return false;
    }
    diagonal = pen.error > 0;
    pen.error += diagonal ? pen.diagonal_gain : pen.straight_gain;
    return true;
}

void trace_visible_x_major(FrameBuffer& target, int x, int y, const Walk& walk) {
    const uint8_t left_mask = raster.pixel_mask;
    const int bank_step = walk.minor > 0 ? BANK_SIZE : -BANK_SIZE;
    VisiblePen pen = place_pen(target, x, y, walk);
    bool diagonal = false;
    for (int64_t i = 0; plot_and_advance(pen, i, diagonal); ++i) {
        pen.mask = static_cast<uint8_t>(pen.mask >> 2);
        if (pen.mask == 0) {
            pen.mask = left_mask;
            ++pen.offset;
        }
        pen.offset = row_step(pen.offset, diagonal ? bank_step : 0);
    }
}

void trace_visible_y_major(FrameBuffer& target, int x, int y, const Walk& walk) {
    const bool rightwards = walk.minor > 0;
    const uint8_t entry_mask = rightwards ? raster.pixel_mask : raster.right_pixel_mask;
    const int byte_step = rightwards ? 1 : -1;
    VisiblePen pen = place_pen(target, x, y, walk);
    bool diagonal = false;
    for (int64_t i = 0; plot_and_advance(pen, i, diagonal); ++i) {
        const uint8_t moved = static_cast<uint8_t>(rightwards ? pen.mask >> 2 : pen.mask << 2);
        const bool next_byte = diagonal && moved == 0;
        pen.mask = diagonal ? (moved == 0 ? entry_mask : moved) : pen.mask;
        pen.offset = row_step(pen.offset + (next_byte ? byte_step : 0), BANK_SIZE);
    }
}

// The byte offset of every pixel row's start, so that the address of a short walk's pixel is a
// load and an add.
struct RowTable {
    int offset[SCREEN_HEIGHT];
};
constexpr RowTable make_row_table() {
    RowTable table{};
    for (int y = 0; y < SCREEN_HEIGHT; ++y) table.offset[y] = row_offset(y);
    return table;
}
constexpr RowTable ROWS = make_row_table();

// Segments of at most this many steps take the one-loop walk below; longer ones the walks above,
// which move the address in place and gain on long runs.
constexpr int64_t SHORT_WALK_STEPS = 128;

// The walk of a short segment whose both ends lie on the screen, without a branch per pixel: one
// loop for both axes, the diagonal step chosen by mask arithmetic on the sign of the error, and
// the address found from the row table and the logical position.
template <bool exclusive> void trace_short(FrameBuffer& target, int x, int y, const Walk& walk) {
    const uint8_t left = raster.pixel_mask;
    const uint8_t masks[4] = {left, static_cast<uint8_t>(left >> 2), static_cast<uint8_t>(left >> 4),
                              static_cast<uint8_t>(left >> 6)};
    const int straight_x = walk.x_major ? 1 : 0;
    const int straight_y = walk.x_major ? 0 : 1;
    const int minor_x = walk.x_major ? 0 : walk.minor;
    const int minor_y = walk.x_major ? walk.minor : 0;
    const int straight_gain = static_cast<int>(walk.straight_gain);
    const int gain_change = static_cast<int>(walk.diagonal_gain - walk.straight_gain);
    const int steps = static_cast<int>(walk.steps);
    int error = static_cast<int>(walk.error);
    uint8_t* bytes = target.bytes;
    for (int i = 0;; ++i) {
        uint8_t& byte = bytes[ROWS.offset[y] + (x >> 2)];
        byte = exclusive ? byte ^ masks[x & 3] : byte | masks[x & 3];
        if (i == steps) return;
        const int diagonal = -static_cast<int>(error > 0); // all ones on a diagonal step
        error += straight_gain + (diagonal & gain_change);
        x += straight_x + (diagonal & minor_x);
        y += straight_y + (diagonal & minor_y);
    }
}

// A segment on the screen from (x, y): the one-loop walk when it is short, else the axis's own.
void trace_on_screen(FrameBuffer& target, int x, int y, const Walk& walk) {
    if (walk.steps <= SHORT_WALK_STEPS) {
        if ((raster.xor_mode & 1) != 0) {
            trace_short<true>(target, x, y, walk);
        } else {
            trace_short<false>(target, x, y, walk);
        }
    } else if (walk.x_major) {
        trace_visible_x_major(target, x, y, walk);
    } else {
        trace_visible_y_major(target, x, y, walk);
    }
}

} // namespace

void raster_init() {
    raster = {&screen, 0, 0x80, 0x02};
    std::memset(offscreen_buffer.bytes, 0, sizeof offscreen_buffer.bytes);
}

void draw_segment(int x1, int y1, int x2, int y2) {
    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    // Nothing to draw when both ends lie beyond the same edge.
    if ((ax < 0 && bx < 0) || (ax >= SCREEN_WIDTH && bx >= SCREEN_WIDTH) || (ay < 0 && by < 0) ||
        (ay >= SCREEN_HEIGHT && by >= SCREEN_HEIGHT)) {
        return;
    }
    if (bx < ax) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const int64_t dx = bx - ax;
    const bool rising = by < ay;
    const int64_t dy = rising ? ay - by : by - ay;
    const bool visible = on_screen(ax, ay) && on_screen(bx, by);
    if (dx > dy) {
        const Walk walk{dx, 2 * dy - dx, 2 * dy, 2 * dy - 2 * dx, true, rising ? -1 : 1};
        if (visible) {
            trace_on_screen(*raster.draw_target, static_cast<int>(ax), static_cast<int>(ay), walk);
        } else {
            trace(*raster.draw_target, ax, ay, walk);
        }
        return;
    }
    // y-major lines, the 45-degree ones and single points included, always go downwards, so a
    // rising line is traced from its top end towards the left.
    const Walk walk{dy, 2 * dx - dy, 2 * dx, 2 * dx - 2 * dy, false, rising ? -1 : 1};
    const int64_t sx = rising ? bx : ax, sy = rising ? by : ay;
    if (visible) {
        trace_on_screen(*raster.draw_target, static_cast<int>(sx), static_cast<int>(sy), walk);
    } else {
        trace(*raster.draw_target, sx, sy, walk);
    }
}

void xor_screen_pixel(int x, int y) {
    if (!on_screen(x, y)) {
        return;
    }
    screen.bytes[pixel_offset(x, y)] ^= pixel_bits(x);
}

void draw_rectangle(int x1, int y1, int x2, int y2) {
    draw_segment(x1, y1, x2, y1);
    draw_segment(x2, y1, x2, y2);
    draw_segment(x2, y2, x1, y2);
    draw_segment(x1, y2, x1, y1);
}

void draw_open_box(int x1, int y1, int x2, int y2) {
    draw_segment(x1, y1, x1, y2);
    draw_segment(x1, y2, x2, y2);
    draw_segment(x2, y2, x2, y1);
}

void draw_cursor(int x, int y) {
    if (y < 4) {
        y = 4;
    }
    const uint8_t saved = raster.xor_mode;
    raster.xor_mode = 1;
    draw_segment(x, y, x + 4, y - 4);
    draw_segment(x + 1, y, x + 2, y);
    draw_segment(x, y - 1, x, y - 2);
    raster.xor_mode = saved;
}

void copy_to_screen() {
    // Odd-row word first, then the even-row word at the same place, so both fields of the picture
    // are renewed together from the top down.
    const uint8_t* from = raster.draw_target->bytes;
    for (int i = 0; i < FRAME_BUFFER_SIZE / 4; ++i) {
        std::memmove(screen.bytes + BANK_SIZE + 2 * i, from + BANK_SIZE + 2 * i, 2);
        std::memmove(screen.bytes + 2 * i, from + 2 * i, 2);
    }
}

void clear_draw_target() {
    std::memset(raster.draw_target->bytes, 0, sizeof raster.draw_target->bytes);
}

void save_screen() {
    wait_retrace();
    std::memcpy(offscreen_buffer.bytes, screen.bytes, FRAME_BUFFER_SIZE);
}

void restore_screen() {
    wait_retrace();
    std::memcpy(screen.bytes, offscreen_buffer.bytes, FRAME_BUFFER_SIZE);
}

void wait_retrace() {
    host_wait_retrace();
}

void set_text_cursor(int row, int column) {
    bios_set_cursor(row, column);
}

namespace {
int text_columns() {
    return display.display_mode == DISPLAY_COLOUR ? 40 : 80;
}
} // namespace

void clear_screen() {
    bios_scroll_up(0, 0, 0, 24, text_columns() - 1);
}

void clear_to_line_end() {
    const int count = text_columns() - video.text_column;
    if (count <= 0) {
        return;
    }
    bios_write_char(0x20, 0x07, count);
}

void clear_swatch_band() {
    // Pixel rows 8 to 39: even rows 8..38 and odd rows 9..39, 16 rows of 80 bytes in each bank.
    const int start = row_offset(8);
    const int length = row_offset(40) - start;
    std::memset(screen.bytes + start, 0, length);
    std::memset(screen.bytes + BANK_SIZE + start, 0, length);
}
