// The seed fill. It fills whole horizontal stretches of free pixels: each stretch is filled from
// its right end leftwards, then the rows above and below are searched for the free stretches that
// touch it, and the right end of each is kept on a stack until its turn comes.
//
// The walks go through the buffer byte by byte with a travelling mask of the pixel's two bits
// (0xC0 the leftmost pixel of a byte, 0x03 the rightmost), so no pixel address is computed twice.
// A byte that is entirely 0 is four free pixels and is taken in one step: filling writes the
// pattern into it, searching passes over it; a run of such bytes is measured eight bytes at a
// time. A byte whose four pixels are all boundaries is passed over in one step as well. The result
// is the same as a walk pixel by pixel.
#include "engine/devices/fill.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"

FillState fill;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int ROW_BYTES = 80;
constexpr int LAST_COLUMN = ROW_BYTES - 1;
constexpr int BANK = 8192;
// Added to a row's offset to go up from an even row, or taken from it to go down from an odd one.
constexpr int BANK_RETURN = 16304;
constexpr int LAST_ROW_START = BANK + (HEIGHT / 2 - 1) * ROW_BYTES; // pixel row 199
constexpr uint8_t LEFT_PIXEL = 0xC0;
constexpr uint8_t RIGHT_PIXEL = 0x03;
constexpr uint8_t PIXEL_LOW_BITS = 0x55;
constexpr int INITIAL_COLOUR = 2;
constexpr size_t INITIAL_STACK = 1024;

// A pixel waiting on the stack: the rightmost free pixel of a stretch when it was pushed, with the
// run whose row search found it. That run is filled, so when the stretch's own run lies within it
// the run's row holds nothing more to find above or below the stretch.
struct FillPoint {
    uint16_t row_start; // the byte offset of the pixel's row
    uint8_t place;      // the pixel's byte within the row, plus FOUND_FROM_BELOW
    uint8_t mask;       // the pixel's two bits within its byte
    int16_t from_left;  // the finding run's end pixels, as places (see place_of)
    int16_t from_right;
};
static_assert(sizeof(FillPoint) == sizeof(uint64_t));

// Set in `place` when the finding run lies in the row below the stretch, clear when above.
constexpr uint8_t FOUND_FROM_BELOW = 0x80;
constexpr uint8_t COLUMN_BITS = 0x7F;

// The run whose neighbour row is being searched, as the pushes record it.
struct Finder {
    uint8_t from; // FOUND_FROM_BELOW or 0
    int16_t left;
    int16_t right;
};

// The seed's stretch was found by no run: nothing lies within this one.
constexpr Finder NO_FINDER{0, INT16_MAX, INT16_MIN};

// The stack's storage, kept from one fill to the next so that a fill rarely allocates.
std::vector<FillPoint> stack_storage(INITIAL_STACK);

// A fill in progress. Its state lives in the fill's own variables: the buffer's bytes may alias
// anything, so state kept in globals would be read again after every write to the buffer.
struct Walk {
    uint8_t* base;
    uint8_t pattern;
    FillPoint* data;
    size_t top;
    size_t capacity;
};

[[gnu::noinline]] void grow_stack(Walk& walk) {
    stack_storage.resize(stack_storage.size() * 2);
    walk.data = stack_storage.data();
    walk.capacity = stack_storage.size();
}

inline void push(Walk& walk, uint16_t row_start, int column, uint8_t mask, const Finder& finder) {
    if (walk.top == walk.capacity) grow_stack(walk);
    // Written as one word and read back as one: a pop soon after its push then takes the value
    // straight from the store instead of waiting for it.
    const FillPoint p{row_start, static_cast<uint8_t>(column | finder.from), mask, finder.left,
                      finder.right};
    uint64_t word;
    std::memcpy(&word, &p, sizeof word);
    std::memcpy(&walk.data[walk.top++], &word, sizeof word);
}

inline FillPoint pop(Walk& walk) {
    uint64_t word;
    std::memcpy(&word, &walk.data[--walk.top], sizeof word);
    FillPoint p;
    std::memcpy(&p, &word, sizeof p);
    return p;
}

// A number for the pixel (column, mask) of a row that grows from left to right.
inline int16_t place_of(int column, uint8_t mask) {
    return static_cast<int16_t>(column << 8 | static_cast<uint8_t>(~mask));
}

inline bool is_boundary(uint8_t byte, uint8_t mask, uint8_t pattern) {
    return (byte & mask & pattern) != 0;
}

// All four pixels of the byte share a bit with the fill colour.
inline bool all_boundaries(uint8_t byte, uint8_t pattern) {
    const uint8_t shared = byte & pattern;
    return ((shared | shared >> 1) & PIXEL_LOW_BITS) == PIXEL_LOW_BITS;
}

// The leftmost byte of the run of empty bytes that ends just left of `column`, reaching no
// further left than `limit`; `column` itself when its left neighbour is not empty. Runs of empty
// bytes are looked at eight bytes at a time.
inline int empty_run_left(const uint8_t* row, int column, int limit) {
    uint64_t eight;
    while (column - 8 >= limit) {
        std::memcpy(&eight, row + column - 8, sizeof eight);
        if (eight != 0) break;
        column -= 8;
    }
    while (column > limit && row[column - 1] == 0)
        --column;
    return column;
}

// The same to the right: the rightmost byte of the empty run that starts just right of `column`.
inline int empty_run_right(const uint8_t* row, int column) {
    uint64_t eight;
    while (column + 8 <= LAST_COLUMN) {
        std::memcpy(&eight, row + column + 1, sizeof eight);
        if (eight != 0) break;
        column += 8;
    }
    while (column < LAST_COLUMN && row[column + 1] == 0)
        ++column;
    return column;
}

// From the free pixel (column, mask) of `row`, walks right while the next pixel is free; leaves
// (column, mask) at the last free one. The row's right end bounds the walk.
inline void walk_right(const uint8_t* row, int& column, uint8_t& mask, uint8_t pattern) {
    for (;;) {
        const uint8_t byte = row[column];
        while (mask != RIGHT_PIXEL) {
            const auto next = static_cast<uint8_t>(mask >> 2);
            if (is_boundary(byte, next, pattern)) return;
            mask = next;
        }
        column = empty_run_right(row, column);
        if (column == LAST_COLUMN || is_boundary(row[column + 1], LEFT_PIXEL, pattern)) return;
        ++column;
        mask = LEFT_PIXEL;
    }
}

// Fills the free pixel (column, mask) of `row` and each pixel to its left until a boundary or the
// row's left end; leaves (column, mask) at the leftmost pixel filled.
inline void fill_left(uint8_t* row, int& column, uint8_t& mask, uint8_t pattern) {
    for (;;) {
        auto byte = static_cast<uint8_t>(row[column] | (mask & pattern));
        while (mask != LEFT_PIXEL) {
            const auto next = static_cast<uint8_t>(mask << 2);
            if (is_boundary(byte, next, pattern)) {
                row[column] = byte;
                return;
            }
            mask = next;
            byte = static_cast<uint8_t>(byte | (mask & pattern));
        }
        row[column] = byte;
        const int run = empty_run_left(row, column, 0);
        std::memset(row + run, pattern, static_cast<size_t>(column - run));
        column = run;
        if (column == 0 || is_boundary(row[column - 1], RIGHT_PIXEL, pattern)) return;
        --column;
        mask = RIGHT_PIXEL;
    }
}

// Searches the row next to a filled run for the free stretches that touch it and pushes the
// rightmost pixel of each, from right to left. The search starts above or below the run's right
// end (left, right: its two end pixels as column and mask); a stretch free there is first followed
// to its own right end.
[[gnu::always_inline]] inline void scan_row(Walk& walk, const uint8_t* row, int left_column,
                                            uint8_t left_mask, int right_column, uint8_t right_mask,
                                            const Finder& finder) {
    const uint8_t pattern = walk.pattern;
    const auto row_start = static_cast<uint16_t>(row - walk.base);
    int column = right_column;
    uint8_t mask = right_mask;
    bool previous_free = false;
    if (!is_boundary(row[column], mask, pattern)) {
        walk_right(row, column, mask, pattern);
        push(walk, row_start, column, mask, finder);
        previous_free = true;
    }
    for (;;) {
        const uint8_t byte = row[column];
        while (mask != LEFT_PIXEL) {
            mask = static_cast<uint8_t>(mask << 2);
            if (column == left_column && mask > left_mask) return;
            const bool free = !is_boundary(byte, mask, pattern);
            if (free && !previous_free) push(walk, row_start, column, mask, finder);
            previous_free = free;
        }
        if (column == left_column) return;
        const uint8_t next = row[--column];
        if (next == 0) {
            if (!previous_free) push(walk, row_start, column, RIGHT_PIXEL, finder);
            previous_free = true;
            column = empty_run_left(row, column, left_column);
            continue; // mask stays LEFT_PIXEL: the whole bytes are passed
        }
        if (all_boundaries(next, pattern)) {
            previous_free = false;
            while (column > left_column && all_boundaries(row[column - 1], pattern))
                --column;
            continue;
        }
        mask = RIGHT_PIXEL;
        const bool free = !is_boundary(next, mask, pattern);
        if (free && !previous_free) push(walk, row_start, column, mask, finder);
        previous_free = free;
    }
}

// The pixel's place within its byte, 0 (leftmost) to 3, from its two-bit mask.
inline int pixel_index(uint8_t mask) {
    return (__builtin_clz(mask) - 24) >> 1;
}

// Eight bytes of a row from `column` on, as one number whose most significant bits are the
// leftmost pixel's.
inline uint64_t load_window(const uint8_t* row, int column) {
    uint64_t word;
    std::memcpy(&word, row + column, sizeof word);
    return __builtin_bswap64(word);
}

inline void store_window(uint8_t* row, int column, uint64_t window) {
    const uint64_t word = __builtin_bswap64(window);
    std::memcpy(row + column, &word, sizeof word);
}

// A filled run seen through the window of eight bytes around it: its pixels' colour bits, and
// the colour bits of the pixel just left and just right of it (0 at the screen's edge).
struct Corridor {
    int column;     // the window's first byte
    uint64_t run;   // the fill colour at each pixel of the run
    uint64_t left;  // the fill colour at the pixel left of the run, 0 when the run starts the row
    uint64_t right; // the same right of the run
};

constexpr int WINDOW_FIRST_LAST = ROW_BYTES - 8; // the last byte a window may start at

// The corridor of the run from pixel `first` to pixel `last` of a row; false when the run and
// its two neighbours do not fit in one window.
inline bool make_corridor(int first, int last, uint8_t pattern, Corridor& c) {
    int column = first > 0 ? (first - 1) >> 2 : 0;
    if (column > WINDOW_FIRST_LAST) column = WINDOW_FIRST_LAST;
    const int i = first - 4 * column, j = last - 4 * column;
    if (j + (last < WIDTH - 1 ? 1 : 0) > 31) return false;
    const uint64_t colours = pattern * 0x0101010101010101ULL;
    const uint64_t span = (~0ULL >> (2 * i)) & (~0ULL << (62 - 2 * j));
    c.column = column;
    c.run = colours & span;
    c.left = first > 0 ? colours & (uint64_t{3} << (64 - 2 * i)) : 0;
    c.right = last < WIDTH - 1 ? colours & (uint64_t{3} << (60 - 2 * j)) : 0;
    return true;
}

// The run continues unchanged into this row: its pixels are all free there and the pixels on
// either side are boundaries or the screen's edge. Then that row's stretch is the run itself,
// and it touches nothing but the run and the row beyond.
inline bool continues(uint64_t window, const Corridor& c) {
    const bool left_closed = c.left == 0 || (window & c.left) != 0;
    const bool right_closed = c.right == 0 || (window & c.right) != 0;
    return (window & c.run) == 0 && left_closed && right_closed;
}

// scan_row for a run that fits in one window of eight bytes, as most do: the free pixels of the
// window found at once, and the right end of each free stretch over the run taken from them
// (the rightmost stretch still followed to its own end), pushed from right to left as
// scan_row pushes them.
inline void scan_row_window(Walk& walk, const uint8_t* row, int left_column, uint8_t left_mask,
                            int right_column, uint8_t right_mask, const Finder& finder) {
    const int first = left_column * 4 + pixel_index(left_mask);
    const int last = right_column * 4 + pixel_index(right_mask);
    int column = first >> 2;
    if (column > WINDOW_FIRST_LAST) column = WINDOW_FIRST_LAST;
    const int i = first - 4 * column, j = last - 4 * column;
    if (j > 31) {
        scan_row(walk, row, left_column, left_mask, right_column, right_mask, finder);
        return;
    }
    const uint8_t pattern = walk.pattern;
    const uint64_t shared = load_window(row, column) & (pattern * 0x0101010101010101ULL);
    // One bit for each free pixel, the higher of its two.
    const uint64_t free = ~(shared | shared << 1) & 0xAAAAAAAAAAAAAAAAULL;
    const auto row_start = static_cast<uint16_t>(row - walk.base);
    if ((free >> (63 - 2 * j) & 1) != 0) {
        int end_column = right_column;
        uint8_t end_mask = right_mask;
        walk_right(row, end_column, end_mask, pattern);
        push(walk, row_start, end_column, end_mask, finder);
    }
    if (j == i) return;
    // Free pixels whose right neighbour is a boundary, from the run's left end to the pixel
    // before its right end.
    uint64_t ends = free & ~(free << 2) & (~0ULL >> (2 * i)) & (~0ULL << (64 - 2 * j));
    while (ends != 0) {
        const int pixel = 4 * column + ((63 - __builtin_ctzll(ends)) >> 1);
        push(walk, row_start, pixel >> 2, static_cast<uint8_t>(LEFT_PIXEL >> (2 * (pixel & 3))),
             finder);
        ends &= ends - 1;
    }
}

} // namespace

void fill_init() {
    set_fill_colour(INITIAL_COLOUR);
}

void set_fill_colour(int colour) {
    const auto c = static_cast<uint8_t>(colour);
    const auto low = static_cast<uint8_t>(c & 3);
    fill.fill_colour = c;
    fill.fill_mask = static_cast<uint8_t>(low << 6);
    // Built from the low two bits as the pixels are filled, so that a colour above 3 never
    // spills into the neighbouring pixel.
    fill.fill_pattern = static_cast<uint8_t>(low | low << 2 | low << 4 | low << 6);
}

void flood_fill(int x, int y) {
    // A colour without its low two bits fills nothing: no pixel would ever change.
    if (fill.fill_mask == 0) return;
    if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT) return;
    Walk walk{raster.draw_target->bytes, fill.fill_pattern, stack_storage.data(), 0,
              stack_storage.size()};
    const uint8_t* seed_row = walk.base + row_offset(y);
    int column = x >> 2;
    auto mask = static_cast<uint8_t>(LEFT_PIXEL >> (2 * (x & 3)));
    if (is_boundary(seed_row[column], mask, walk.pattern)) return;
    walk_right(seed_row, column, mask, walk.pattern);
    push(walk, static_cast<uint16_t>(row_offset(y)), column, mask, NO_FINDER);
    while (walk.top != 0) {
        const FillPoint p = pop(walk);
        uint8_t* row = walk.base + p.row_start;
        const int right_column = p.place & COLUMN_BITS;
        // Filled meanwhile from another side.
        if (is_boundary(row[right_column], p.mask, walk.pattern)) continue;
        int left_column = right_column;
        uint8_t left_mask = p.mask;
        fill_left(row, left_column, left_mask, walk.pattern);
        const int16_t left = place_of(left_column, left_mask);
        const int16_t right = place_of(right_column, p.mask);
        const bool within_finder = left >= p.from_left && right <= p.from_right;
        const bool found_from_below = (p.place & FOUND_FROM_BELOW) != 0;
        const int start = p.row_start;
        const bool skip_above = within_finder && !found_from_below;
        const bool skip_below = within_finder && found_from_below;
        // A stretch found from one side that lies within its finder has only the other side
        // left to search. While that side's row holds the same stretch between boundaries (a
        // narrow corridor), it is filled in one store of eight bytes and the walk goes on to
        // the next row, without a stack entry for each row.
        Corridor corridor;
        const bool narrow =
            (skip_above || skip_below) &&
            make_corridor(left_column * 4 + pixel_index(left_mask),
                          right_column * 4 + pixel_index(p.mask), walk.pattern, corridor);
        if (start != 0 && !skip_above) {
            int row_start = start;
            int above = row_start - BANK < 0 ? row_start - BANK + BANK_RETURN : row_start - BANK;
            if (narrow) {
                for (;;) {
                    const uint64_t window = load_window(walk.base + above, corridor.column);
                    if (!continues(window, corridor)) break;
                    store_window(walk.base + above, corridor.column, window | corridor.run);
                    row_start = above;
                    if (row_start == 0) break;
                    above =
                        row_start - BANK < 0 ? row_start - BANK + BANK_RETURN : row_start - BANK;
                }
            }
            if (row_start != 0 || !narrow)
                scan_row_window(walk, walk.base + above, left_column, left_mask, right_column,
                                p.mask, {FOUND_FROM_BELOW, left, right});
        }
        if (start != LAST_ROW_START && !skip_below) {
            int row_start = start;
            int below = row_start + BANK >= FRAME_BUFFER_SIZE ? row_start + BANK - BANK_RETURN
                                                              : row_start + BANK;
            if (narrow) {
                for (;;) {
                    const uint64_t window = load_window(walk.base + below, corridor.column);
                    if (!continues(window, corridor)) break;
                    store_window(walk.base + below, corridor.column, window | corridor.run);
                    row_start = below;
                    if (row_start == LAST_ROW_START) break;
                    below = row_start + BANK >= FRAME_BUFFER_SIZE ? row_start + BANK - BANK_RETURN
                                                                  : row_start + BANK;
                }
            }
            if (row_start != LAST_ROW_START || !narrow)
                scan_row_window(walk, walk.base + below, left_column, left_mask, right_column,
                                p.mask, {0, left, right});
        }
    }
}

void fill_seed(int x, int y, int colour) {
    // A stored colour of 0 marks a seed that does not exist; monochrome must not fill it either.
    if (colour == 0) return;
    set_fill_colour(display.display_mode == DISPLAY_MONO ? 2 : colour);
    flood_fill(x, y);
}
