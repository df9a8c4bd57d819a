#include "engine/devices/raster.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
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
    std::fill(std::begin(segment_batch.counts), std::end(segment_batch.counts), 0);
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

// Calls f(std::integral_constant<int, k>) for k = 0..N-1 in order, written out: the drawers
// of a batched kind take every row or pixel of a segment without a loop.
template <int N, typename F> constexpr void unrolled(F&& f) {
    [&]<int... k>(std::integer_sequence<int, k...>) {
        (f(std::integral_constant<int, k>{}), ...);
    }
    (std::make_integer_sequence<int, N>{});
}

// The stencils of the batched kinds: every pixel of a short segment's shape, found once by the
// walks' own rules (minor_offset and first_at_offset), so that drawing a gathered segment is
// only combining its stored masks into the bytes below its start. The masks are those of the
// colour mode's pixel mask 0xC0; any other clean pixel mask keeps the bits of its own pattern.
// Shapes of 1, 2, 3, ... entries laid one after the other: shape n starts at triangle(n).
constexpr int triangle(int n) {
    return n * (n + 1) / 2;
}

// A mostly vertical shape: `steps` + 1 pixels down from its top end, `rise` pixels along x in
// all, to the left or the right, its top pixel at `phase` (x & 3) in its byte. Pixel k lies in
// the byte `delta[k]` bytes along its row from the top pixel's column.
struct SteepStencil {
    int8_t delta[BATCH_STEEP_PIXELS];
    uint8_t mask[BATCH_STEEP_PIXELS];
};
constexpr int STEEP_STENCILS = triangle(BATCH_STEEP_PIXELS) * 2 * 4;
constexpr int steep_stencil(int steps, int rise, bool left, int phase) {
    return ((triangle(steps) + rise) * 2 + (left ? 1 : 0)) * 4 + phase;
}

// A mostly horizontal shape: `steps` + 1 pixels to the right from its left end, on `rise` + 1
// rows, its left pixel at `phase` in its byte. Row j's run is the window mask of the eight bytes
// from the left pixel's byte column; with at most 29 pixels from any phase it fits them.
constexpr int FLAT_ROW_MASKS = triangle(BATCH_FLAT_ROWS);
constexpr int flat_stencil(int steps, int phase) {
    return (steps * 4 + phase) * FLAT_ROW_MASKS;
}

struct BatchStencils {
    SteepStencil steep[STEEP_STENCILS];
    // Row j of a shape of `rise` + 1 rows: flat[flat_stencil(steps, phase) + triangle(rise) + j].
    uint64_t flat[BATCH_FLAT_PIXELS * 4 * FLAT_ROW_MASKS];
};

BatchStencils make_batch_stencils() {
    BatchStencils stencils{};
    for (int steps = 0; steps < BATCH_STEEP_PIXELS; ++steps) {
        for (int rise = 0; rise <= steps; ++rise) {
            const Line line{0, 0, steps, rise, 1, false};
            for (int left = 0; left < 2; ++left) {
                for (int phase = 0; phase < 4; ++phase) {
                    SteepStencil& stencil = stencils.steep[steep_stencil(steps, rise, left, phase)];
                    for (int k = 0; k <= steps; ++k) {
                        const auto offset = static_cast<int>(minor_offset<ShortLine>(line, k));
                        const int x = phase + (left != 0 ? -offset : offset);
                        stencil.delta[k] = static_cast<int8_t>(x >> 2);
                        stencil.mask[k] = static_cast<uint8_t>(0xC0 >> (2 * (x & 3)));
                    }
                }
            }
        }
    }
    // A run of the window's pixels first..end-1, as combine_run cuts them.
    const auto run = [](int first, int end) {
        const uint64_t bits = ~uint64_t{0} >> (2 * first) & ~uint64_t{0} << (2 * (32 - end));
        return in_memory_order(bits);
    };
    for (int steps = 1; steps < BATCH_FLAT_PIXELS; ++steps) {
        for (int rise = 0; rise < BATCH_FLAT_ROWS && rise < steps; ++rise) {
            const Line line{0, 0, steps, rise, 1, true};
            for (int phase = 0; phase < 4; ++phase) {
                uint64_t* const rows = stencils.flat + flat_stencil(steps, phase) + triangle(rise);
                int first = 0;
                for (int j = 0; j <= rise; ++j) {
                    const int end = j == rise
                                        ? steps + 1
                                        : static_cast<int>(first_at_offset<ShortLine>(line, j + 1));
                    rows[j] = run(phase + first, phase + end);
                    first = end;
                }
            }
        }
    }
    return stencils;
}

const BatchStencils& batch_stencils() {
    static const BatchStencils stencils = make_batch_stencils();
    return stencils;
}

// What a clean pixel mask keeps of the colour mode's bits, in every byte.
constexpr uint64_t PIXEL_PATTERNS[4] = {0, 0x5555555555555555, 0xAAAAAAAAAAAAAAAA, ~uint64_t{0}};

// From an even row's byte to the byte below it, in the odd rows' bank, and from an odd row's byte
// to the one below it; and the same upwards: [odd][up].
constexpr int NEXT_ROW[2][2] = {{BANK_SIZE, BANK_SIZE - 80}, {80 - BANK_SIZE, -BANK_SIZE}};

// The gathered mostly horizontal segments of `rows` rows: each row's stored run combined through
// the window of eight bytes at the left pixel's byte column, the rows going up or down from its
// row.
template <bool exclusive, int rows>
void draw_flat_kind(uint8_t* bytes, const BatchedSegment* list, int count, uint64_t pattern) {
    const uint64_t* const flat = batch_stencils().flat + triangle(rows - 1);
    for (int i = 0; i < count; ++i) {
        const BatchedSegment s = list[i];
        const uintptr_t start = s & 0xFFFF, shape = s >> 16;
        const uintptr_t up = (shape >> 2) & 1;
        const uint64_t* const masks =
            flat + ((shape >> 1 & ~uintptr_t{3}) | (shape & 3)) * FLAT_ROW_MASKS;
        uint8_t* const even = bytes + start;
        uint8_t* const odd = even + NEXT_ROW[start >> 13][up];
        const intptr_t pair = 80 - 160 * static_cast<intptr_t>(up);
        unrolled<rows>([&](auto j) {
            combine_window<exclusive>((j % 2 == 0 ? even : odd) + j / 2 * pair, masks[j] & pattern);
        });
    }
}

// The gathered mostly vertical segments of `pixels` pixels, down from their top ends: every pixel
// its own byte, in the row below the last, its stored step along it from the top pixel's byte
// column.
template <bool exclusive, int pixels>
void draw_steep_kind(uint8_t* bytes, const BatchedSegment* list, int count, uint64_t pattern) {
    const SteepStencil* const steep =
        batch_stencils().steep + steep_stencil(pixels - 1, 0, false, 0);
    const auto bits = static_cast<uint8_t>(pattern);
    for (int i = 0; i < count; ++i) {
        const BatchedSegment s = list[i];
        const uintptr_t start = s & 0xFFFF;
        const SteepStencil& stencil = steep[s >> 16];
        uint8_t* const even = bytes + start;
        uint8_t* const odd = even + NEXT_ROW[start >> 13][0];
        unrolled<pixels>([&](auto k) {
            uint8_t* const row = (k % 2 == 0 ? even : odd) + k / 2 * 80;
            uint8_t& byte = row[static_cast<intptr_t>(stencil.delta[k])];
            byte = combined<exclusive>(byte, static_cast<uint8_t>(stencil.mask[k] & bits));
        });
    }
}

// A gathered segment's end points again, for the pixel masks that the stencils do not serve.
void draw_gathered_by_walk(int kind, BatchedSegment s) {
    const int start = static_cast<int>(s & 0xFFFF), shape = static_cast<int>(s >> 16);
    const int in_bank = start & (BANK_SIZE - 1);
    const int x = in_bank % 80 * 4 + (shape & 3), y = in_bank / 80 * 2 + start / BANK_SIZE;
    const int across = shape >> 3, towards = (shape & 4) != 0 ? -1 : 1;
    if (kind <= BATCH_FLAT_ROWS) {
        draw_walked_segment(x, y, x + across, y + towards * (kind - 1));
    } else {
        draw_walked_segment(x, y, x + towards * across, y + kind - 1 - BATCH_FLAT_ROWS);
    }
}

using KindDrawer = void (*)(uint8_t*, const BatchedSegment*, int, uint64_t);
template <bool exclusive> struct KindDrawers { KindDrawer of[BATCH_KINDS]; };
template <bool exclusive> constexpr KindDrawers<exclusive> make_kind_drawers() {
    KindDrawers<exclusive> drawers{};
    unrolled<BATCH_FLAT_ROWS>(
        [&](auto k) { drawers.of[1 + k] = draw_flat_kind<exclusive, k + 1>; });
    unrolled<BATCH_STEEP_PIXELS>(
        [&](auto k) { drawers.of[1 + BATCH_FLAT_ROWS + k] = draw_steep_kind<exclusive, k + 1>; });
    return drawers;
}
constexpr KindDrawers<false> OR_DRAWERS = make_kind_drawers<false>();
constexpr KindDrawers<true> XOR_DRAWERS = make_kind_drawers<true>();

} // namespace

SegmentBatch segment_batch;

void draw_segment_batch() {
    const uint8_t left_mask = raster.pixel_mask;
    if ((left_mask & 0x3F) == 0) {
        uint8_t* const bytes = raster.draw_target->bytes;
        const uint64_t pattern = PIXEL_PATTERNS[left_mask >> 6];
        const KindDrawer* const drawers =
            (raster.xor_mode & 1) != 0 ? XOR_DRAWERS.of : OR_DRAWERS.of;
        for (int kind = 1; kind < BATCH_KINDS; ++kind) {
            const int count = segment_batch.counts[kind];
            if (count != 0) drawers[kind](bytes, segment_batch.of[kind], count, pattern);
        }
    } else {
        for (int kind = 1; kind < BATCH_KINDS; ++kind) {
            for (int i = 0; i < segment_batch.counts[kind]; ++i)
                draw_gathered_by_walk(kind, segment_batch.of[kind][i]);
        }
    }
    std::fill(std::begin(segment_batch.counts), std::end(segment_batch.counts), 0);
}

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
