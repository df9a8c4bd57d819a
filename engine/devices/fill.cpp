// The seed fill. It works on 64 pixels of a row at once: each row of the frame buffer is seen as
// five words of 64 bits, one bit for each pixel that is still free, and the fill spreads through
// those bits with whole-word operations, so that no step depends on how many stretches a word
// holds.
//
// From the stretches it fills in a word, the fill follows the word's column down and then up, row
// after row, as long as the next row has free pixels above or below the ones just filled. While
// those end where they do (a corridor, or the teeth of a comb side by side), a row costs a mask
// and a store; where they widen, the whole stretches of the row are taken, and the pixels they
// touch in the row the walk came from are handed back to that row's word. A stretch that reaches
// a word's edge hands the pixel beside it to the next word of the row. A word that has been
// handed pixels waits in a queue until its turn comes, and then its stretches that hold them are
// filled and followed in the same way.
//
// The rows an area touches are one band: a row's free bits are read from the buffer when a walk
// first reaches it, and every filled pixel is written into the buffer at the end, word by word.
// The filled set is the 4-connected area of free pixels around the seed whatever the order, so
// the bytes are the same as those of a walk pixel by pixel.
#include "engine/devices/fill.h"

#include <cstdint>
#include <cstring>

#include "engine/devices/display.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"

FillState fill;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int WORDS = WIDTH / 64; // words of 64 pixels in a row
constexpr int BYTES_PER_WORD = 16;
// The rows are kept with one row of no free pixels above the first and below the last, so that
// every row has two neighbours.
constexpr int PADDED_ROWS = HEIGHT + 2;
constexpr int INITIAL_COLOUR = 2;
constexpr int QUEUE_PLACES = 2048; // a power of two above the number of words
static_assert(QUEUE_PLACES > PADDED_ROWS * WORDS);

constexpr uint64_t EVEN_BITS = 0x5555555555555555ULL;
// A word's bits: pixel 0 of the word (its left end) is the most significant, pixel 63 the least.
constexpr uint64_t LEFT_END = uint64_t{1} << 63;
constexpr uint64_t RIGHT_END = 1;

// The fill's tables, kept from one fill to the next so that a fill sets up nothing but the rows it
// reads; a fill ends with no word waiting.
struct Grid {
    // The free pixels of each word not filled yet, valid for the rows the fill has read.
    uint64_t free[PADDED_ROWS * WORDS];
    // The pixels that reached a word and wait to be filled from; non-zero exactly while the
    // word is in the queue, so each word is there at most once and the queue never holds more
    // words than there are.
    uint64_t waiting[PADDED_ROWS * WORDS];
    // The free pixels of each word as the fill read them, to see what it filled.
    uint64_t before[PADDED_ROWS * WORDS];
    // The queue of waiting words, first in first out, as a ring of more places than words, so
    // that it never runs over and there is always a free place after its end. Taking the words in
    // the order they were handed on fills a maze a little sooner than taking the last one first.
    uint16_t queue[QUEUE_PLACES];
};

Grid grid;

inline uint64_t load(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, sizeof v);
}

// Two words of 64 bits side by side, which the compiler keeps in one vector register where it can.
using Pair = uint64_t __attribute__((vector_size(16)));

// Sixteen bytes of the buffer, 64 pixels, as one bit each: a bit for each free pixel, pixel 0 of
// the sixteen bytes the most significant. `colours` is the fill pattern in every byte. Each half
// of eight bytes is reversed so that its first pixel's two bits are the most significant, as in a
// byte, and then one bit of each pixel's two is kept and the kept bits are gathered.
inline uint64_t free_pixels(uint64_t left, uint64_t right, uint64_t colours) {
    const Pair shared = Pair{__builtin_bswap64(left), __builtin_bswap64(right)} & colours;
    Pair x = ~(shared | shared >> 1) & EVEN_BITS;
    x = (x | x >> 1) & 0x3333333333333333ULL;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0FULL;
    x = (x | x >> 4) & 0x00FF00FF00FF00FFULL;
    x = (x | x >> 8) & 0x0000FFFF0000FFFFULL;
    x = (x | x >> 16) & 0x00000000FFFFFFFFULL;
    return x[0] << 32 | x[1];
}

// The inverse: 64 pixel bits (pixel 0 the most significant) as the two-bit masks of those pixels
// in sixteen bytes of the buffer, the first eight bytes' in `left`.
inline void pixel_masks(uint64_t bits, uint64_t& left, uint64_t& right) {
    Pair x = Pair{bits >> 32, bits & 0xFFFFFFFFULL};
    x = (x | x << 16) & 0x0000FFFF0000FFFFULL;
    x = (x | x << 8) & 0x00FF00FF00FF00FFULL;
    x = (x | x << 4) & 0x0F0F0F0F0F0F0F0FULL;
    x = (x | x << 2) & 0x3333333333333333ULL;
    x = (x | x << 1) & EVEN_BITS;
    x |= x << 1;
    left = __builtin_bswap64(x[0]);
    right = __builtin_bswap64(x[1]);
}

// Every free stretch of `free` that holds a pixel of `seeds` (which lie in `free`), whole.
inline uint64_t stretches(uint64_t seeds, uint64_t free) {
    // Towards the left end the addition's carry runs from the rightmost seed of each stretch to
    // its left end; the other seeds it passes drop out of the exclusive or and are put back.
    const uint64_t left = (((free + seeds) ^ free) | seeds) & free;
    // Towards the right end, by doubling steps: each step lets the pixels reached so far go on
    // over as many pixels again where those are all free.
    uint64_t right = seeds, open = free;
    right |= (right >> 1) & open;
    open &= open >> 1;
    right |= (right >> 2) & open;
    open &= open >> 2;
    right |= (right >> 4) & open;
    open &= open >> 4;
    right |= (right >> 8) & open;
    open &= open >> 8;
    right |= (right >> 16) & open;
    open &= open >> 16;
    right |= (right >> 32) & open;
    return left | right;
}

// A fill in progress.
struct Walk {
    uint8_t* base;
    uint64_t colours;       // the fill pattern in every byte
    unsigned first_waiting; // the queue's first word and its end, counted without wrapping
    unsigned end;
    // The padded rows read so far, first to last: the rows an area touches are always one band,
    // so the fill reads the rows of its band and no others.
    int first;
    int last;
};

// The buffer's offset of padded row r (1 to HEIGHT).
inline int row_bytes(int r) {
    return row_offset(r - 1);
}

// Reads padded row r's free bits from the buffer; the rows outside the area have none.
void read_row(const Walk& walk, int r) {
    if (r == 0 || r == PADDED_ROWS - 1) return;
    const uint8_t* row = walk.base + row_bytes(r);
    uint64_t* free = grid.free + r * WORDS;
    uint64_t* before = grid.before + r * WORDS;
    for (int w = 0; w < WORDS; ++w) {
        const uint8_t* p = row + w * BYTES_PER_WORD;
        const uint64_t left = load(p), right = load(p + 8);
        // Empty bytes are common and free whole.
        free[w] = before[w] =
            (left | right) == 0 ? ~uint64_t{0} : free_pixels(left, right, walk.colours);
    }
}

// Widens the band of rows read to padded row r. Kept out of line: the walks that call it then
// keep their own state in registers.
[[gnu::noinline]] void read_rows_to(Walk& walk, int r) {
    while (walk.last < r)
        read_row(walk, ++walk.last);
    while (walk.first > r)
        read_row(walk, --walk.first);
}

// Writes every pixel the fill took into the buffer.
void write_filled(const Walk& walk) {
    const int first = walk.first > 1 ? walk.first : 1;
    const int last = walk.last < HEIGHT ? walk.last : HEIGHT;
    for (int r = first; r <= last; ++r) {
        uint8_t* row = walk.base + row_bytes(r);
        for (int w = 0; w < WORDS; ++w) {
            const uint64_t filled = grid.before[r * WORDS + w] ^ grid.free[r * WORDS + w];
            if (filled == 0) continue;
            uint8_t* p = row + w * BYTES_PER_WORD;
            if (filled == ~uint64_t{0}) {
                store(p, load(p) | walk.colours);
                store(p + 8, load(p + 8) | walk.colours);
                continue;
            }
            uint64_t left, right;
            pixel_masks(filled, left, right);
            store(p, load(p) | (left & walk.colours));
            store(p + 8, load(p + 8) | (right & walk.colours));
        }
    }
}

// Hands the pixels `reached` of word i to it, putting the word at the queue's end if it waits for
// nothing yet. Without a branch: the word is always written at the end, and the end moves past
// it only when it was not waiting.
inline void hand_on(Walk& walk, int i, uint64_t reached) {
    const uint64_t waiting = grid.waiting[i];
    grid.queue[walk.end % QUEUE_PLACES] = static_cast<uint16_t>(i);
    walk.end += static_cast<unsigned>((waiting == 0) & (reached != 0));
    grid.waiting[i] = waiting | reached;
}

// The stretches just filled in word i: where they reach the word's edge and the next word's
// pixel there is free, that pixel is handed to the next word.
inline void hand_on_sideways(Walk& walk, int i, int w, uint64_t filled) {
    if ((filled & LEFT_END) != 0 && w > 0 && (grid.free[i - 1] & RIGHT_END) != 0)
        hand_on(walk, i - 1, RIGHT_END);
    if ((filled & RIGHT_END) != 0 && w < WORDS - 1 && (grid.free[i + 1] & LEFT_END) != 0)
        hand_on(walk, i + 1, LEFT_END);
}

// From the pixels `filled` of word w in padded row r, goes on row after row in direction STEP
// (-1 up, +1 down) as long as something beyond them is free. While the free pixels beyond the
// ones filled end where they do (a corridor), they are filled as they are; where they widen, the
// whole stretches are filled, and what those touch in the row they came from is handed back to
// it.
template <int STEP> void follow(Walk& walk, int r, int w, uint64_t filled) {
    // The free pixels left in the word of the row the walk comes from.
    uint64_t free_before = grid.free[r * WORDS + w];
    // The last row read in the walk's direction.
    int edge = STEP > 0 ? walk.last : walk.first;
    for (;;) {
        const int from = r * WORDS + w;
        r += STEP;
        if (STEP > 0 ? r > edge : r < edge) [[unlikely]] {
            read_rows_to(walk, r);
            edge = r;
        }
        const int i = r * WORDS + w;
        const uint64_t free = grid.free[i];
        const uint64_t beyond = filled & free;
        if (beyond == 0) return;
        const uint64_t widens = free & ~beyond & (beyond << 1 | beyond >> 1);
        if (widens == 0) {
            filled = beyond;
        } else {
            filled = stretches(beyond, free);
            hand_on(walk, from, filled & free_before);
        }
        free_before = free & ~filled;
        grid.free[i] = free_before;
        if ((filled & (LEFT_END | RIGHT_END)) != 0) hand_on_sideways(walk, i, w, filled);
    }
}

// Fills the stretches of word w (padded row r) that hold `seeds`, and everything they reach up
// and down the word's column.
void fill_from(Walk& walk, int r, int w, uint64_t seeds) {
    const int i = r * WORDS + w;
    const uint64_t filled = stretches(seeds, grid.free[i]);
    grid.free[i] &= ~filled;
    if ((filled & (LEFT_END | RIGHT_END)) != 0) hand_on_sideways(walk, i, w, filled);
    follow<1>(walk, r, w, filled);
    follow<-1>(walk, r, w, filled);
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
    const int r = y + 1, w = x >> 6;
    Walk walk{raster.draw_target->bytes, fill.fill_pattern * 0x0101010101010101ULL, 0, 0, r, r};
    read_row(walk, r);
    const uint64_t seed = LEFT_END >> (x & 63);
    if ((grid.free[r * WORDS + w] & seed) == 0) return;
    fill_from(walk, r, w, seed);
    while (walk.first_waiting != walk.end) {
        const int i = grid.queue[walk.first_waiting++ % QUEUE_PLACES];
        const uint64_t seeds = grid.waiting[i] & grid.free[i];
        grid.waiting[i] = 0;
        if (seeds != 0) fill_from(walk, i / WORDS, i % WORDS, seeds);
    }
    write_filled(walk);
}

void fill_seed(int x, int y, int colour) {
    // A stored colour of 0 marks a seed that does not exist; monochrome must not fill it either.
    if (colour == 0) return;
    set_fill_colour(display.display_mode == DISPLAY_MONO ? 2 : colour);
    flood_fill(x, y);
}
