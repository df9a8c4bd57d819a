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

template <bool exclusive, typename Bits> Bits combined(Bits bits, Bits mask) {
    return exclusive ? bits ^ mask : bits | mask;
}

// A segment as the walks take it: `steps` + 1 pixels from pixel 0 at (x, y), one pixel apart
// along the major axis (x to the right when `x_major`, else y downwards), and `rise` pixels in
// all (at most `steps`) along the minor axis, towards `minor` (-1 or +1). The error rules put
// pixel k D(k) = floor((2 k rise + steps - 1) / (2 steps)) pixels along the minor axis: a tie
// takes the straight move, so D(k) is k rise / steps rounded with halves down. So the pixels
// can be had in any order, and the first pixel k at minor offset j >= 1 is
// K(j) = ceil((2 j steps - steps + 1) / (2 rise)).
struct Line {
    int64_t x, y;
    int64_t steps, rise;
    int minor;
    bool x_major;
};

// Normalised as the walk is: x-major lines go to the right, y-major ones (the 45-degree ones and
// single points included) downwards, so a rising y-major line starts at its top end and goes
// to the left.
Line line_of(int x1, int y1, int x2, int y2) {
    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    if (bx < ax) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const int64_t across = bx - ax;
    const bool rising = by < ay;
    const int64_t down = rising ? ay - by : by - ay;
    if (across > down) return {ax, ay, across, down, rising ? -1 : 1, true};
    return {rising ? bx : ax, rising ? by : ay, down, across, rising ? -1 : 1, false};
}

// Divisors 2 steps or 2 rise up to 2 x 319; reciprocal d is ceil(2^32 / d). For a numerator n
// with n d below 2^32 the rounding error of the product (below n / 2^32) never reaches the next
// integer, so floor(n / d) is (n x reciprocal d) >> 32. Every numerator of a line with at most
// 319 steps stays below 2^18, and the walks advance such quotients by one addition a pixel or
// a row: no store waits on the error term's sign.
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

// The quotients of a line of at most 319 steps, by the reciprocals.
struct ShortLine {
    using Number = int64_t;
    static int64_t quotient(int64_t n, int64_t d) {
        return static_cast<int64_t>((static_cast<uint64_t>(n) * RECIPROCALS.of[d]) >> 32);
    }
};
// The quotients of any line, by division in 128 bits: the products of the deltas of a line
// between far-off points need 66 bits.
struct AnyLine {
    using Number = __int128;
    static int64_t quotient(__int128 n, __int128 d) { return static_cast<int64_t>(n / d); }
};

// D(k), the minor offset of pixel k (0 <= k <= steps).
template <typename Arithmetic> int64_t minor_offset(const Line& line, int64_t k) {
    using Number = typename Arithmetic::Number;
    if (line.steps == 0) return 0;
    return Arithmetic::quotient(Number{2} * k * line.rise + line.steps - 1, Number{2} * line.steps);
}

// K(j), the first pixel at minor offset j (1 <= j <= rise + 1; rise >= 1). K(rise + 1) is
// beyond the last pixel.
template <typename Arithmetic> int64_t first_at_offset(const Line& line, int64_t j) {
    using Number = typename Arithmetic::Number;
    return Arithmetic::quotient(Number{2} * j * line.steps - line.steps + 2 * line.rise,
                                Number{2} * line.rise);
}

// The pixels first..last of the line that lie on the screen (the visible part of a segment is
// one unbroken run of its pixels, as x and y each change monotonically); first > last when none
// does.
struct Visible {
    int64_t first, last;
};
template <typename Arithmetic> Visible visible_pixels(const Line& line) {
    const int64_t major_start = line.x_major ? line.x : line.y;
    const int64_t major_size = line.x_major ? SCREEN_WIDTH : SCREEN_HEIGHT;
    const int64_t minor_start = line.x_major ? line.y : line.x;
    const int64_t minor_size = line.x_major ? SCREEN_HEIGHT : SCREEN_WIDTH;
    // The minor offsets that land on the screen, within the line's 0..rise.
    int64_t low = line.minor > 0 ? -minor_start : minor_start - (minor_size - 1);
    int64_t high = line.minor > 0 ? minor_size - 1 - minor_start : minor_start;
    low = std::max<int64_t>(low, 0);
    high = std::min(high, line.rise);
    Visible v{std::max<int64_t>(-major_start, 0),
              std::min(major_size - 1 - major_start, line.steps)};
    if (low > high) return {1, 0};
    if (low >= 1) v.first = std::max(v.first, first_at_offset<Arithmetic>(line, low));
    if (high < line.rise)
        v.last = std::min(v.last, first_at_offset<Arithmetic>(line, high + 1) - 1);
    return v;
}

// A row's run of pixels is combined through a window of eight bytes from the run's first byte:
// one load and one store however many of its bytes the run covers. The bytes of the window
// beyond the run are combined with 0 and so keep their value. A window that starts on the last
// row's last byte ends at byte 16198, inside the buffer.
constexpr int WINDOW_PIXELS = 32;

// A window's masks in the order of its bytes in memory. In the window as a number read from its
// lowest address first, the leftmost pixel is in the highest bits.
constexpr uint64_t in_memory_order(uint64_t window) {
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap64(window);
    } else {
        return window;
    }
}

// The mask of a run of a window's pixels is the pixels from its first (0 to 3, in the window's
// first byte) on, with the pattern a clean pixel mask (one whose bits lie in the top two, by
// its top two bits) repeats in every pixel, cut at the end of its last (1 to 32 pixels from the
// window's start): `from[mask][first] & to[end]`.
struct WindowMasks {
    uint64_t from[4][4];
    uint64_t to[WINDOW_PIXELS + 1];
};
constexpr WindowMasks make_window_masks() {
    constexpr uint64_t PATTERNS[4] = {0, 0x5555555555555555, 0xAAAAAAAAAAAAAAAA, ~uint64_t{0}};
    WindowMasks masks{};
    for (int mask = 0; mask < 4; ++mask) {
        for (int first = 0; first < 4; ++first)
            masks.from[mask][first] =
                in_memory_order((~uint64_t{0} >> (2 * first)) & PATTERNS[mask]);
    }
    for (int end = 1; end <= WINDOW_PIXELS; ++end)
        masks.to[end] = in_memory_order(~uint64_t{0} << (2 * (WINDOW_PIXELS - end)));
    return masks;
}
constexpr WindowMasks WINDOW_MASKS = make_window_masks();

template <bool exclusive> void combine_window(uint8_t* at, uint64_t mask) {
    uint64_t bits;
    std::memcpy(&bits, at, sizeof bits);
    bits = combined<exclusive>(bits, mask);
    std::memcpy(at, &bits, sizeof bits);
}

// For each x, its byte within the row and, above it, its mask.
struct PixelTable {
    uint16_t of[4][SCREEN_WIDTH];
};
constexpr PixelTable make_pixel_table() {
    PixelTable table{};
    for (int mask = 0; mask < 4; ++mask) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const int bits = (mask << 6) >> (2 * (x & 3));
            table.of[mask][x] = static_cast<uint16_t>(bits << 8 | x >> 2);
        }
    }
    return table;
}
constexpr PixelTable PIXELS = make_pixel_table();

// The pixels x to `last` of one row, from `row`'s first byte, in windows of 32 pixels, with the
// masks `from` of a clean pixel mask.
template <bool exclusive> void combine_run(uint8_t* row, int x, int last, const uint64_t* from) {
    for (;;) {
        const int start = x & ~3;
        const int window_last = std::min(last, start + WINDOW_PIXELS - 1);
        combine_window<exclusive>(row + (x >> 2),
                                  from[x & 3] & WINDOW_MASKS.to[window_last + 1 - start]);
        if (window_last == last) return;
        x = window_last + 1;
    }
}

// The on-screen pixels first..last of an x-major line of at most 319 steps from (x, y), a row at
// a time: the rows of minor offsets `top` = D(first) to `bottom` = D(last), row j holding the
// pixels from K(j) to K(j + 1) - 1. Rows never share a byte, so each byte the segment touches is
// written once. `long_runs` is false when no row holds more pixels than the window from its
// first pixel, else a row takes as many windows as it needs.
template <bool exclusive, bool long_runs>
void walk_rows(uint8_t* bytes, int x, int y, int minor, int steps, int rise, int first, int last,
               int top, int bottom, const uint64_t* from) {
    int row = y + minor * top;
    // K(j + 1), advanced by 2 steps in its numerator a row. A horizontal line is one row, which
    // needs none.
    const uint64_t r = RECIPROCALS.of[2 * rise];
    uint64_t next = static_cast<uint64_t>(2 * (top + 1) * steps - steps + 2 * rise) * r;
    const uint64_t next_step = static_cast<uint64_t>(2 * steps) * r;
    // The pixel number becomes an x: K(j + 1) lands on the x just past row j's run.
    next += static_cast<uint64_t>(static_cast<int64_t>(x)) << 32;
    const int end = x + last + 1;
    x += first;
    const auto combine_row = [&](int run_end) {
        uint8_t* const line_bytes = bytes + ROW_OFFSETS.of[row];
        if constexpr (long_runs) {
            combine_run<exclusive>(line_bytes, x, run_end - 1, from);
        } else {
            const auto byte = static_cast<unsigned>(x) >> 2;
            combine_window<exclusive>(line_bytes + byte,
                                      from[x & 3] & WINDOW_MASKS.to[run_end - 4 * byte]);
        }
        x = run_end;
        row += minor;
    };
    for (int j = top; j < bottom; ++j) {
        combine_row(static_cast<int>(next >> 32));
        next += next_step;
    }
    // The last row ends with the last pixel.
    combine_row(end);
}

template <bool exclusive>
void walk_x_major(uint8_t* bytes, int x, int y, int minor, int steps, int rise, int first, int last,
                  int top, int bottom, uint8_t left_mask) {
    const uint64_t* const from = WINDOW_MASKS.from[left_mask >> 6];
    // A row holds at most ceil(steps / rise) pixels; a window always has room for 29.
    if (steps <= (WINDOW_PIXELS - 3) * rise) {
        walk_rows<exclusive, false>(bytes, x, y, minor, steps, rise, first, last, top, bottom,
                                    from);
    } else {
        walk_rows<exclusive, true>(bytes, x, y, minor, steps, rise, first, last, top, bottom, from);
    }
}

// The on-screen pixels first..last of a y-major line of at most 319 steps from (x, y), towards
// `minor` along x: every pixel lies on a row of its own, so each is its own byte.
template <bool exclusive, int minor>
void walk_y_major(uint8_t* bytes, int x, int y, int steps, int rise, int first, int last,
                  uint8_t left_mask) {
    const int* row = ROW_OFFSETS.of + (y + first);
    uint64_t quotient = 0, quotient_step = 0;
    if (steps != 0) {
        const uint64_t r = RECIPROCALS.of[2 * steps];
        quotient = static_cast<uint64_t>(2 * first * rise + steps - 1) * r;
        quotient_step = static_cast<uint64_t>(2 * rise) * r;
    }
    // The pixel's x itself becomes the quotient's whole part: to the right x + floor(q / 2^32)
    // is that of q + x 2^32; to the left x - floor(q / 2^32) is that of x 2^32 + 2^32 - 1 - q,
    // which steps down. The sums are taken modulo 2^64; what the pixels read is never negative.
    const uint64_t whole = static_cast<uint64_t>(x) << 32;
    if constexpr (minor < 0) {
        quotient = whole + 0xFFFFFFFF - quotient;
        quotient_step = 0 - quotient_step;
    } else {
        quotient += whole;
    }
    const uint16_t* const pixels = PIXELS.of[left_mask >> 6];
    for (int k = 0; k <= last - first; ++k) {
        const unsigned pixel = pixels[quotient >> 32];
        quotient += quotient_step;
        uint8_t& byte = bytes[static_cast<unsigned>(row[k]) + (pixel & 0xFF)];
        byte = combined<exclusive>(byte, static_cast<uint8_t>(pixel >> 8));
    }
}

// The on-screen pixels first..last of a line of at most 319 steps, drawn with the pixel mask
// `left_mask` of a byte's leftmost pixel, which has no bits below the top two: a byte's pixels
// do not overlap, and a run of them is the mask repeated in every pixel, cut to the run. `top`
// and `bottom` are the minor offsets of the first and the last pixel.
template <bool exclusive>
void walk(uint8_t* bytes, const Line& line, int first, int last, int top, int bottom,
          uint8_t left_mask) {
    const auto x = static_cast<int>(line.x), y = static_cast<int>(line.y);
    const auto steps = static_cast<int>(line.steps), rise = static_cast<int>(line.rise);
    if (line.x_major) {
        walk_x_major<exclusive>(bytes, x, y, line.minor, steps, rise, first, last, top, bottom,
                                left_mask);
    } else if (line.minor < 0) {
        walk_y_major<exclusive, -1>(bytes, x, y, steps, rise, first, last, left_mask);
    } else {
        walk_y_major<exclusive, 1>(bytes, x, y, steps, rise, first, last, left_mask);
    }
}

// A segment whose both ends lie on the screen, every pixel of it drawn, with such a mask.
template <bool exclusive>
void walk_on_screen(uint8_t* bytes, int x1, int y1, int x2, int y2, uint8_t left_mask) {
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int across = x2 - x1;
    const bool rising = y2 < y1;
    const int down = rising ? y1 - y2 : y2 - y1;
    if (across > down) {
        walk_x_major<exclusive>(bytes, x1, y1, rising ? -1 : 1, across, down, 0, across, 0, down,
                                left_mask);
    } else if (rising) {
        walk_y_major<exclusive, -1>(bytes, x2, y2, down, across, 0, down, left_mask);
    } else {
        walk_y_major<exclusive, 1>(bytes, x1, y1, down, across, 0, down, left_mask);
    }
}

// The on-screen pixels first..last of any line, pixel by pixel with the error term as the
// remainder of D(k)'s division, and any pixel mask: the lines longer than the screen is wide,
// and the masks whose pixels would overlap in a byte.
void trace_pixels(const Line& line, int64_t first, int64_t last) {
    uint8_t* const bytes = raster.draw_target->bytes;
    const bool exclusive = (raster.xor_mode & 1) != 0;
    const int64_t divisor = 2 * line.steps;
    int64_t offset = minor_offset<AnyLine>(line, first);
    int64_t remainder = 0;
    if (line.steps != 0) {
        remainder = static_cast<int64_t>((__int128{2} * first * line.rise + line.steps - 1) -
                                         __int128{divisor} * offset);
    }
    for (int64_t k = first; k <= last; ++k) {
        const int64_t along = (line.x_major ? line.x : line.y) + k;
        const int64_t across = (line.x_major ? line.y : line.x) + line.minor * offset;
        const int x = static_cast<int>(line.x_major ? along : across);
        const int y = static_cast<int>(line.x_major ? across : along);
        uint8_t& byte = bytes[pixel_offset(x, y)];
        byte = exclusive ? byte ^ pixel_bits(x) : byte | pixel_bits(x);
        remainder += 2 * line.rise;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++offset;
        }
    }
}

} // namespace

void raster_init() {
    raster = {&screen, 0, 0x80, 0x02};
    std::memset(offscreen_buffer.bytes, 0, sizeof offscreen_buffer.bytes);
}

namespace {

// A segment that reaches beyond the screen, or is drawn with a mask whose pixels would overlap in
// a byte: its visible pixels only.
[[gnu::noinline]] void draw_clipped_segment(int x1, int y1, int x2, int y2) {
    const Line line = line_of(x1, y1, x2, y2);
    // The display modes' masks keep a byte's pixels apart, as the row windows need.
    const uint8_t left_mask = raster.pixel_mask;
    if (line.steps < SCREEN_WIDTH && (left_mask & 0x3F) == 0) {
        const Visible v = visible_pixels<ShortLine>(line);
        if (v.first > v.last) return;
        const auto first = static_cast<int>(v.first), last = static_cast<int>(v.last);
        const auto top = static_cast<int>(minor_offset<ShortLine>(line, first));
        const auto bottom = static_cast<int>(minor_offset<ShortLine>(line, last));
        uint8_t* const bytes = raster.draw_target->bytes;
        (raster.xor_mode & 1) != 0 ? walk<true>(bytes, line, first, last, top, bottom, left_mask)
                                   : walk<false>(bytes, line, first, last, top, bottom, left_mask);
        return;
    }
    const Visible v = visible_pixels<AnyLine>(line);
    if (v.first <= v.last) trace_pixels(line, v.first, v.last);
}

} // namespace

void draw_walked_segment(int x1, int y1, int x2, int y2) {
    // Most segments lie on the screen and are drawn with a display mode's mask: they take the
    // walks without edge tests.
    const uint8_t left_mask = raster.pixel_mask;
    if (static_cast<unsigned>(x1) < SCREEN_WIDTH && static_cast<unsigned>(x2) < SCREEN_WIDTH &&
        static_cast<unsigned>(y1) < SCREEN_HEIGHT && static_cast<unsigned>(y2) < SCREEN_HEIGHT &&
        (left_mask & 0x3F) == 0) {
        uint8_t* const bytes = raster.draw_target->bytes;
        (raster.xor_mode & 1) != 0 ? walk_on_screen<true>(bytes, x1, y1, x2, y2, left_mask)
                                   : walk_on_screen<false>(bytes, x1, y1, x2, y2, left_mask);
        return;
    }
    draw_clipped_segment(x1, y1, x2, y2);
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
