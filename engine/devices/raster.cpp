#include "engine/devices/raster.h"

#include <algorithm>
#include <bit>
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

// The walk of a segment whose both ends lie on the screen, so every pixel of it does. Pixel k of
// the walk (k = 0 to steps along the major axis) lies dk pixels off the start along the minor
// axis, where the error rules give dk = floor((2 k minor + major - 1) / (2 major)): a tie takes
// the straight move, so dk is k minor / major rounded with halves down. On the screen both
// deltas are below 2^9, so such quotients are exact as products with a 32-bit reciprocal of the
// divisor, and they advance by one addition per pixel or per row: no store waits on the error
// term's sign.

// Divisors 2 major up to 2 x 319; reciprocal d is ceil(2^32 / d). With numerators below 2^17
// the rounding error of the product (below d / 2^32 per unit) never reaches the next integer.
constexpr int MAX_DIVISOR = 2 * (SCREEN_WIDTH - 1);
struct Reciprocals {
    uint64_t of[MAX_DIVISOR + 1];
};
constexpr Reciprocals make_reciprocals() {
    Reciprocals table{};
    for (uint64_t d = 1; d <= MAX_DIVISOR; ++d)
        table.of[d] = ((uint64_t{1} << 32) + d - 1) / d;
    return table;
}
constexpr Reciprocals RECIPROCALS = make_reciprocals();


template <bool exclusive, typename Bits> Bits combined(Bits bits, Bits mask) {
    return exclusive ? bits ^ mask : bits | mask;
}

// A row's run of pixels is combined through a window of eight bytes from the run's first byte:
// one load and one store however many of its bytes the run covers. The bytes of the window
// beyond the run are combined with 0 and so keep their value. A window that starts on the last
// row's last byte ends at byte 16198, inside the buffer.
constexpr int WINDOW_PIXELS = 32;

// The mask of `count` pixels from pixel `first` (0 to 3) of the window's first byte, in the
// order of the window's bytes in memory. `count` is at least 1 and `first` + `count` at most 32.
uint64_t window_mask(int first, int count, uint64_t pattern) {
    // Leftmost pixel in the highest bits, as the bytes are read from the lowest address.
    const uint64_t run = (~uint64_t{0} >> (2 * first)) & (~uint64_t{0} << (64 - 2 * (first + count)));
    const uint64_t mask = run & pattern;
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap64(mask);
    } else {
        return mask;
    }
}

template <bool exclusive> void combine_window(uint8_t* at, uint64_t mask) {
    uint64_t bits;
    std::memcpy(&bits, at, sizeof bits);
    bits = combined<exclusive>(bits, mask);
    std::memcpy(at, &bits, sizeof bits);
}

// The pixels x to `last` of one row, from `row`'s first byte, in windows of 32 pixels.
template <bool exclusive>
void combine_run(uint8_t* row, int x, int last, uint64_t pattern) {
    for (;;) {
        const int window_last = std::min(last, (x & ~3) + WINDOW_PIXELS - 1);
        combine_window<exclusive>(row + (x >> 2), window_mask(x & 3, window_last - x + 1, pattern));
        if (window_last == last) return;
        x = window_last + 1;
    }
}

// An x-major walk from (x, y), `across` pixels to the right and `down` rows up (`minor` -1) or
// down (+1), taken a row at a time: row j holds the pixels from k(j) to k(j + 1) - 1, where
// k(j) = ceil((2 j across - across + 1) / (2 down)) is the first pixel whose minor offset is j.
// Rows never share a byte, so each byte the segment touches is written once. `long_runs` is
// false when no row holds more pixels than the window from its first pixel, else a row takes as
// many windows as it needs.
template <bool exclusive, bool long_runs>
void walk_rows(uint8_t* bytes, int x, int y, int across, int down, int minor, uint64_t pattern) {
    const int* row = ROW_OFFSETS.of + y;
    // k(j + 1) for row j = 0 is (across + 2 down) / (2 down), rounded down; each row adds
    // 2 across to the numerator. A horizontal line is one row of every pixel.
    uint64_t next, next_step;
    if (down == 0) {
        next = static_cast<uint64_t>(across + 1) << 32;
        next_step = 0;
    } else {
        const uint64_t r = RECIPROCALS.of[2 * down];
        next = static_cast<uint64_t>(across + 2 * down) * r;
        next_step = static_cast<uint64_t>(2 * across) * r;
    }
    const int start = x, end = x + across + 1;
    for (int j = 0; j <= down; ++j) {
        const int run_end = std::min(start + static_cast<int>(next >> 32), end);
        next += next_step;
        uint8_t* const line = bytes + *row;
        if constexpr (long_runs) {
            combine_run<exclusive>(line, x, run_end - 1, pattern);
        } else {
            combine_window<exclusive>(line + (x >> 2), window_mask(x & 3, run_end - x, pattern));
        }
        x = run_end;
        row += minor;
    }
}

// A y-major walk: every pixel lies on a row of its own, so each is its own byte. Pixel k lies
// (quotient >> 32) pixels left (`minor` -1) or right (+1) of x, on row y + k.
template <bool exclusive>
void walk_y_major(uint8_t* bytes, int x, int y, int steps, int minor, uint64_t quotient,
                  uint64_t quotient_step, uint8_t left_mask) {
    const int* row = ROW_OFFSETS.of + y;
    for (int k = 0; k <= steps; ++k) {
        const int at = x + minor * static_cast<int>(quotient >> 32);
        quotient += quotient_step;
        uint8_t& byte = bytes[row[k] + (at >> 2)];
        byte = combined<exclusive>(byte, static_cast<uint8_t>(left_mask >> (2 * (at & 3))));
    }
}

// A longer segment whose both ends lie on the screen, drawn with the pixel mask `left_mask` of a
// byte's leftmost pixel, which has no bits below the top two: a byte's pixels do not overlap, and
// a run of them is `pattern` (the mask repeated in every pixel of every byte) cut to the run.
template <bool exclusive>
void walk_on_screen(uint8_t* bytes, int x1, int y1, int x2, int y2,
                                      uint8_t left_mask) {
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int across = x2 - x1;
    const bool rising = y2 < y1;
    const int down = rising ? y1 - y2 : y2 - y1;
    if (across > down) {
        const uint64_t repeated = uint64_t{0x0101010101010101} * left_mask;
        const uint64_t pattern = repeated | repeated >> 2 | repeated >> 4 | repeated >> 6;
        const int minor = rising ? -1 : 1;
        // A row holds at most ceil(across / down) pixels; a window always has room for 29.
        if (across <= (WINDOW_PIXELS - 3) * down) {
            walk_rows<exclusive, false>(bytes, x1, y1, across, down, minor, pattern);
        } else {
            walk_rows<exclusive, true>(bytes, x1, y1, across, down, minor, pattern);
        }
        return;
    }
    // y-major lines go downwards, so a rising one is walked from its top end towards the left.
    const uint64_t r = RECIPROCALS.of[2 * down];
    walk_y_major<exclusive>(bytes, rising ? x2 : x1, rising ? y2 : y1, down, rising ? -1 : 1,
                            static_cast<uint64_t>(down - 1) * r,
                            static_cast<uint64_t>(2 * across) * r, left_mask);
}

// Any segment, pixel by pixel with the edge tests: those that reach beyond the screen, and those
// drawn with a mask whose pixels would overlap in a byte.
[[gnu::noinline]] void trace_segment(int x1, int y1, int x2, int y2) {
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
    if (dx > dy) {
        trace(*raster.draw_target, ax, ay,
              {dx, 2 * dy - dx, 2 * dy, 2 * dy - 2 * dx, true, rising ? -1 : 1});
        return;
    }
    // y-major lines, the 45-degree ones and single points included, always go downwards, so a
    // rising line is traced from its top end towards the left.
    trace(*raster.draw_target, rising ? bx : ax, rising ? by : ay,
          {dy, 2 * dx - dy, 2 * dx, 2 * dx - 2 * dy, false, rising ? -1 : 1});
}

} // namespace

void raster_init() {
    raster = {&screen, 0, 0x80, 0x02};
    std::memset(offscreen_buffer.bytes, 0, sizeof offscreen_buffer.bytes);
}

void draw_walked_segment(int x1, int y1, int x2, int y2) {
    // Most segments lie on the screen; they take the walks without edge tests. The display modes'
    // masks keep a byte's pixels apart, as the row windows need.
    if (static_cast<unsigned>(x1) < SCREEN_WIDTH && static_cast<unsigned>(x2) < SCREEN_WIDTH &&
        static_cast<unsigned>(y1) < SCREEN_HEIGHT && static_cast<unsigned>(y2) < SCREEN_HEIGHT &&
        (raster.pixel_mask & 0x3F) == 0) {
        uint8_t* const bytes = raster.draw_target->bytes;
        if ((raster.xor_mode & 1) != 0) {
            walk_on_screen<true>(bytes, x1, y1, x2, y2, raster.pixel_mask);
        } else {
            walk_on_screen<false>(bytes, x1, y1, x2, y2, raster.pixel_mask);
        }
        return;
    }
    trace_segment(x1, y1, x2, y2);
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
