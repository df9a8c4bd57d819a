// The seed fill. It fills whole horizontal stretches of free pixels: each stretch is filled from
// its right end leftwards, then the rows above and below are searched for the free stretches that
// touch it, and the right end of each is kept on a stack until its turn comes.
//
// A pixel row of 320 pixels is 80 bytes, read here as ten 64-bit words of 32 pixels each, the
// leftmost pixel in the top two bits as in the buffer's bytes. From a word the boundary pixels
// are found all at once (one bit per pixel), so a walk passes over 32 pixels in one step wherever
// it meets no boundary, and the stretch ends are found by counting bits. The result is the same
// as a walk pixel by pixel.
#include "devices/fill.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "devices/display.h"
#include "devices/raster.h"
#include "devices/video.h"

FillState fill;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int ROW_WORDS = 10; // 32 pixels each
constexpr int LAST_WORD = ROW_WORDS - 1;
constexpr uint64_t EVERY_BYTE = 0x0101010101010101ULL;
// The low bit of every pixel's two bits.
constexpr uint64_t PIXEL_LOW_BITS = 0x5555555555555555ULL;
constexpr int INITIAL_COLOUR = 2;

// A position waiting on the stack: the rightmost free pixel of a stretch when it was pushed, with
// the run that found it (its row is y - 1 or y + 1). That run is filled, so a stretch lying within
// it needs no second look at the run's row.
struct Pending {
    int16_t x;
    int16_t y;
    int16_t from_left;
    int16_t from_right;
    int16_t from_y;
};

// The stack's storage, kept from one fill to the next so that a fill rarely allocates.
std::vector<Pending> stack_storage(1024);

// The stack of a fill in progress, and the fill pattern in all eight bytes of a word. It lives
// in the fill's own variables: the buffer's bytes may alias anything, so state kept in globals
// would be read again after every write to the buffer.
struct Walk {
    uint64_t pattern;
    Pending* data;
    size_t top;
    size_t capacity;
};

[[gnu::noinline]] void grow_stack(Walk& walk) {
    stack_storage.resize(stack_storage.size() * 2);
    walk.data = stack_storage.data();
    walk.capacity = stack_storage.size();
}

[[gnu::always_inline]] inline void push(Walk& walk, const Pending& p) {
    if (walk.top == walk.capacity) grow_stack(walk);
    walk.data[walk.top++] = p;
}

// The pixel's bit within its word: pixel 0 at bit 62, pixel 31 at bit 0.
int pixel_bit(int x) {
    return 62 - 2 * (x & 31);
}

// The byte offset of each pixel row, looked up rather than computed for every stretch.
constexpr auto ROW_OFFSETS = [] {
    std::array<uint16_t, HEIGHT> offsets{};
    for (int y = 0; y < HEIGHT; ++y)
        offsets[y] = static_cast<uint16_t>(row_offset(y));
    return offsets;
}();
// The pixel of a word that a pixel bit stands for.
int bit_pixel(int word, int bit) {
    return word * 32 + static_cast<int>(static_cast<unsigned>(62 - bit) >> 1);
}

uint64_t load_word(const uint8_t* row, int word) {
    uint64_t w;
    std::memcpy(&w, row + 8 * word, sizeof w);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
}

void store_word(uint8_t* row, int word, uint64_t w) {
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    std::memcpy(row + 8 * word, &w, sizeof w);
}

// One bit per boundary pixel of the word, at the pixel's bit: the pixels sharing a bit with the
// fill colour.
uint64_t boundary_bits(uint64_t w, uint64_t pattern) {
    const uint64_t shared = w & pattern;
    return (shared | shared >> 1) & PIXEL_LOW_BITS;
}

uint64_t row_boundaries(const uint8_t* row, int word, uint64_t pattern) {
    return boundary_bits(load_word(row, word), pattern);
}

bool free_in(uint64_t bounds, int x) {
    return ((bounds >> pixel_bit(x)) & 1) == 0;
}

// The leftmost pixel of the free run that ends at the free pixel x: the row's start, or the pixel
// right of the nearest boundary on the left. `bounds` are the boundaries of x's word.
[[gnu::always_inline]] inline int run_start(const uint8_t* row, int x, uint64_t bounds,
                                            uint64_t pattern) {
    int word = x >> 5;
    uint64_t left_of_x = bounds & ~((uint64_t{2} << pixel_bit(x)) - 1);
    while (left_of_x == 0) {
        if (word == 0) return 0;
        left_of_x = row_boundaries(row, --word, pattern);
    }
    return bit_pixel(word, std::countr_zero(left_of_x)) + 1;
}

// The rightmost pixel of the free run that starts at the free pixel x.
[[gnu::always_inline]] inline int run_end(const uint8_t* row, int x, uint64_t bounds,
                                          uint64_t pattern) {
    int word = x >> 5;
    uint64_t right_of_x = bounds & ((uint64_t{1} << pixel_bit(x)) - 1);
    while (right_of_x == 0) {
        if (word == LAST_WORD) return WIDTH - 1;
        right_of_x = row_boundaries(row, ++word, pattern);
    }
    return bit_pixel(word, 63 - std::countl_zero(right_of_x)) - 1;
}

// Both bits of the pixels `first` to `last` of one word (0 to 31).
uint64_t pixel_span(int first, int last) {
    return (~uint64_t{0} >> (2 * first)) & (~uint64_t{0} << (62 - 2 * last));
}

// Fills the free pixels from `left` to `right` of a row; `bits` is the word holding `right`.
void fill_run(uint8_t* row, int left, int right, uint64_t bits, uint64_t pattern) {
    const int first_word = left >> 5;
    const int last_word = right >> 5;
    if (first_word == last_word) {
        store_word(row, last_word, bits | (pattern & pixel_span(left & 31, right & 31)));
        return;
    }
    store_word(row, last_word, bits | (pattern & pixel_span(0, right & 31)));
    for (int word = last_word - 1; word > first_word; --word)
        store_word(row, word, load_word(row, word) | pattern);
    store_word(row, first_word, load_word(row, first_word) | (pattern & pixel_span(left & 31, 31)));
}

// Pushes the rightmost pixel of every free stretch of row y that lies within `left` to `right`,
// taken from right to left; the pixel right of `right` counts as a boundary. `bounds` are the
// boundaries of the word holding `right`; `from` is the run that the stretches touch.
[[gnu::always_inline]] inline void push_stretches(Walk& walk, const uint8_t* row, int y, int left,
                                                  int right, uint64_t bounds, const Pending& from) {
    const int first_word = left >> 5;
    const int last_word = right >> 5;
    // Pixels whose right neighbour is a boundary, or which are `right` itself. The pixel right of
    // a word's last one is the next word's first.
    uint64_t right_neighbour = 1 | uint64_t{1} << pixel_bit(right);
    uint64_t within = ~uint64_t{0} << pixel_bit(right);
    for (int word = last_word;; bounds = row_boundaries(row, --word, walk.pattern)) {
        if (word == first_word) within &= ~uint64_t{0} >> (2 * (left & 31));
        uint64_t ends = ~bounds & (bounds << 2 | right_neighbour) & within & PIXEL_LOW_BITS;
        while (ends != 0) {
            const int bit = std::countr_zero(ends);
            push(walk, {static_cast<int16_t>(bit_pixel(word, bit)), static_cast<int16_t>(y),
                        from.from_left, from.from_right, from.from_y});
            ends &= ends - 1;
        }
        if (word == first_word) return;
        right_neighbour = (bounds >> 62) & 1;
        within = ~uint64_t{0};
    }
}

// Looks for the stretches of row y that touch the run `left` to `right` of the row next to it.
// A stretch free above or below `right` is followed to its own right end first.
[[gnu::always_inline]] inline void scan_row(Walk& walk, const uint8_t* base, int y, int left,
                                            int right, const Pending& from) {
    const uint8_t* row = base + ROW_OFFSETS[y];
    uint64_t bounds = row_boundaries(row, right >> 5, walk.pattern);
    int end = right;
    if (free_in(bounds, right)) {
        end = run_end(row, right, bounds, walk.pattern);
        if ((end >> 5) != (right >> 5)) bounds = row_boundaries(row, end >> 5, walk.pattern);
    }
    push_stretches(walk, row, y, left, end, bounds, from);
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
    uint8_t* base = raster.draw_target->bytes;
    Walk walk{fill.fill_pattern * EVERY_BYTE, stack_storage.data(), 0, stack_storage.size()};
    const uint8_t* seed_row = base + ROW_OFFSETS[y];
    const uint64_t seed_bounds = row_boundaries(seed_row, x >> 5, walk.pattern);
    if (!free_in(seed_bounds, x)) return;
    push(walk, {static_cast<int16_t>(run_end(seed_row, x, seed_bounds, walk.pattern)),
                static_cast<int16_t>(y), 0, -1, -1});
    while (walk.top != 0) {
        const Pending p = walk.data[--walk.top];
        uint8_t* row = base + ROW_OFFSETS[p.y];
        const uint64_t bits = load_word(row, p.x >> 5);
        const uint64_t bounds = boundary_bits(bits, walk.pattern);
        // Filled meanwhile from another side.
        if (!free_in(bounds, p.x)) continue;
        const int left = run_start(row, p.x, bounds, walk.pattern);
        fill_run(row, left, p.x, bits, walk.pattern);
        const bool within_from = left >= p.from_left && p.x <= p.from_right;
        const Pending from{0, 0, static_cast<int16_t>(left), p.x, p.y};
        if (p.y > 0 && !(within_from && p.from_y == p.y - 1))
            scan_row(walk, base, p.y - 1, left, p.x, from);
        if (p.y < HEIGHT - 1 && !(within_from && p.from_y == p.y + 1))
            scan_row(walk, base, p.y + 1, left, p.x, from);
    }
}

void fill_seed(int x, int y, int colour) {
    set_fill_colour(display.display_mode == DISPLAY_MONO ? 2 : colour);
    flood_fill(x, y);
}
