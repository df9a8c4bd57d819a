// Drawing on frame buffers in the adapter's layout: segments, rectangles, the cursor arrow, screen
// copies and the text-area clearing. Logical coordinates are x 0..319 and y 0..199 in both display
// modes; pixels outside that area are ignored, so nothing is ever written outside a buffer.
#pragma once

#include <cstdint>

#include "engine/devices/video.h"

struct RasterState {
    FrameBuffer* draw_target; // the buffer that segments, the cursor, clears and fills work on
    uint8_t xor_mode;         // bit 0 set: pixels are combined by exclusive OR, else by OR
    uint8_t pixel_mask;       // mask of a byte's leftmost logical pixel: 0xC0 colour, 0x80 mono
    uint8_t right_pixel_mask; // mask of its rightmost logical pixel: 0x03 colour, 0x02 mono
};

extern RasterState raster;
extern FrameBuffer& offscreen_buffer; // lies in frame_buffers (devices/video.h)

// Puts the raster state back to its initial values (target the screen, OR, monochrome masks) and
// clears the off-screen buffer.
void raster_init();

// Called by everything that draws: the segment between the two end points, both included, into
// draw_target, each pixel combined by xor_mode. The pixel set depends only on the end points.
// Defined below: the shortest segments are drawn where they are asked for.
inline void draw_segment(int x1, int y1, int x2, int y2);
// Called by draw_segment for every segment it does not draw itself (all but a point or two
// neighbouring pixels away from the screen's edges): the walks.
void draw_walked_segment(int x1, int y1, int x2, int y2);
// Called by end_line_entry: flips one pixel of the screen itself, whatever draw_target says.
void xor_screen_pixel(int x, int y);
// Called by line entry (boxes), high-resolution mode and the swatches: four segments, (x1, y1) to
// (x2, y1) to (x2, y2) to (x1, y2) and back.
void draw_rectangle(int x1, int y1, int x2, int y2);
// Called by the pull-downs and the file list: left side, bottom and right side; the top stays open.
void draw_open_box(int x1, int y1, int x2, int y2);
// Called by the main loop and every tracking loop: flips the arrow with its tip at (x, y) by XOR.
void draw_cursor(int x, int y);
// Called by playback: copies draw_target onto the screen, odd then even row words.
void copy_to_screen();
// Called by playback: sets every byte of draw_target to 0.
void clear_draw_target();
// Called by every modal screen: the screen into offscreen_buffer, and back.
void save_screen();
void restore_screen();
// Called by save_screen, restore_screen and blinking loops: waits for the next display refresh.
void wait_retrace();
// Called by all text output: moves the text cursor.
void set_text_cursor(int row, int column);
// Called by redraw_all and erase_workspace: the whole screen becomes colour 0.
void clear_screen();
// Called by messages and the menu bar: blanks from the text cursor to the end of its row; the
// cursor does not move.
void clear_to_line_end();
// Called by draw_swatches: pixel rows 8 to 39 of the screen become 0.
void clear_swatch_band();

// Byte offset of the start of pixel row y in a frame buffer.
constexpr int row_offset(int y) {
    return (y & 1) * 8192 + (y >> 1) * 80;
}

// The byte offset of every pixel row's start, for draw_segment and the walks.
struct RowOffsets {
    int of[200];
};
constexpr RowOffsets make_row_offsets() {
    RowOffsets table{};
    for (int y = 0; y < 200; ++y)
        table.of[y] = row_offset(y);
    return table;
}
inline constexpr RowOffsets ROW_OFFSETS = make_row_offsets();

// A point, or two pixels side by side or corner to corner, both on the screen: most segments of a
// finely drawn curve. Its one or two pixels are combined straight away, without a walk; when both
// fall in one byte, that byte is combined once with both. A first end on the screen's edge takes
// the walk, so that the second end needs no test.
inline void draw_segment(int x1, int y1, int x2, int y2) {
    // In unsigned arithmetic, which wraps, so that any ends may be given.
    const unsigned across = static_cast<unsigned>(x2) - static_cast<unsigned>(x1) + 1;
    const unsigned down = static_cast<unsigned>(y2) - static_cast<unsigned>(y1) + 1;
    if (static_cast<unsigned>(x1) - 1 >= 318 || static_cast<unsigned>(y1) - 1 >= 198 ||
        across > 2 || down > 2) {
        draw_walked_segment(x1, y1, x2, y2);
        return;
    }
    uint8_t* const bytes = raster.draw_target->bytes;
    const bool exclusive = (raster.xor_mode & 1) != 0;
    const int left_mask = raster.pixel_mask;
    const int first = ROW_OFFSETS.of[y1] + (x1 >> 2);
    int first_mask = left_mask >> (2 * (x1 & 3));
    if (across != 1 || down != 1) {
        const int second = ROW_OFFSETS.of[y2] + (x2 >> 2);
        const int second_mask = left_mask >> (2 * (x2 & 3));
        if (second != first) {
            bytes[second] = static_cast<uint8_t>(exclusive ? bytes[second] ^ second_mask
                                                           : bytes[second] | second_mask);
        } else {
            // Two masks combined by the rule give what two stores would, whatever the mask.
            first_mask = exclusive ? first_mask ^ second_mask : first_mask | second_mask;
        }
    }
    bytes[first] =
        static_cast<uint8_t>(exclusive ? bytes[first] ^ first_mask : bytes[first] | first_mask);
}

// Segments gathered to be drawn together: each is drawn exactly as draw_segment would draw it, but
// the raster draws them in an order of its own, short on-screen segments sorted by their shape
// (mostly horizontal by their rows, mostly vertical by their pixels) so that each shape is drawn
// by a loop of its own whose every step and end is known, with no branch that guesses. OR and
// exclusive OR give the same bytes in any order of the segments, each segment's own pixels still
// combined once. The others (reaching off the screen, longer, or with many pixels to a row) are
// drawn at once as they are gathered. Between the gathering and draw_segment_batch nothing may
// change the raster state or read draw_target.

// A gathered segment: the byte of the pixel its walk starts from (the left end, or the top end
// when mostly vertical) in the low 16 bits, above them its shape: its distance along x times 8,
// 4 when the walk goes up (mostly horizontal) or to the left (mostly vertical), and the start
// pixel's place in its byte (x & 3). Its kind holds the rest.
using BatchedSegment = uint32_t;

// Kinds 1..8: mostly horizontal on 1..8 rows and at most 29 pixels long; kinds 9..24: mostly
// vertical, or 45 degrees, or a point, of 1..16 pixels; kind 0 is never gathered. Each kind has
// room for BATCH_CAPACITY segments.
constexpr int BATCH_FLAT_ROWS = 8;
constexpr int BATCH_STEEP_PIXELS = 16;
constexpr int BATCH_FLAT_PIXELS = 29;
constexpr int BATCH_KINDS = 1 + BATCH_FLAT_ROWS + BATCH_STEEP_PIXELS;
constexpr int BATCH_CAPACITY = 512;
struct SegmentBatch {
    int counts[BATCH_KINDS]; // segments gathered of each kind; drawn when one reaches the capacity
    BatchedSegment of[BATCH_KINDS][BATCH_CAPACITY];
};
extern SegmentBatch segment_batch;

// Called by draw_batched_segment when a kind's place is full and by whoever gathered segments,
// before anything else draws or reads draw_target: draws the gathered segments and empties the
// batch.
void draw_segment_batch();

// For the differences x2 - x1 and y2 - y1 of a segment's ends, each from -32 to 31: its kind if
// it lies on the screen (bits 0 to 4; 0 when it is not of a batched kind), 32 when its walk starts
// from the second end, and above 8 bits the upper part of its shape (its distance along x times 8,
// and 4 when the walk goes up or to the left). Index (y2 - y1 + 32) * 64 + x2 - x1 + 32.
struct BatchShapes {
    uint16_t of[64 * 64];
};
constexpr BatchShapes make_batch_shapes() {
    BatchShapes shapes{};
    for (int dy = -32; dy < 32; ++dy) {
        for (int dx = -32; dx < 32; ++dx) {
            const int across = dx < 0 ? -dx : dx, down = dy < 0 ? -dy : dy;
            const bool steep = across <= down, left = dx < 0, up = dy < 0;
            const bool fits = steep ? down < BATCH_STEEP_PIXELS
                                    : down < BATCH_FLAT_ROWS && across < BATCH_FLAT_PIXELS;
            if (!fits) continue;
            // A mostly horizontal walk starts from the left end, a mostly vertical one from the
            // top end; either goes up or to the left when exactly one difference is negative.
            const int kind = down + 1 + (steep ? BATCH_FLAT_ROWS : 0);
            const bool swapped = steep ? up : left;
            shapes.of[(dy + 32) * 64 + dx + 32] = static_cast<uint16_t>(
                kind | (swapped ? 32 : 0) | (across * 8 + (left != up ? 4 : 0)) << 8);
        }
    }
    return shapes;
}
inline constexpr BatchShapes BATCH_SHAPES = make_batch_shapes();

// For each x, its byte within the row and, from bit 16, its place in the byte: a gathered
// segment's start column.
struct BatchColumns {
    uint32_t of[320];
};
constexpr BatchColumns make_batch_columns() {
    BatchColumns columns{};
    for (int x = 0; x < 320; ++x)
        columns.of[x] = static_cast<uint32_t>(x >> 2 | (x & 3) << 16);
    return columns;
}
inline constexpr BatchColumns BATCH_COLUMNS = make_batch_columns();

// Called by gather_segments for each segment it does not draw at once: gathers the segment from
// (x1, y1) to (x2, y2) into the batch, or draws it at once when it is not of a batched kind.
inline void draw_batched_segment(int x1, int y1, int x2, int y2) {
    // Without branches: the kind and the start come from a table, masks (all ones or none) and
    // sums, so that the gathering guesses nothing. Unsigned arithmetic wraps for ends far off the
    // screen, whose segments are of kind 0 whatever their differences come to.
    const auto ux1 = static_cast<unsigned>(x1), uy1 = static_cast<unsigned>(y1);
    const auto ux2 = static_cast<unsigned>(x2), uy2 = static_cast<unsigned>(y2);
    const unsigned across = ux2 - ux1 + 32, down = uy2 - uy1 + 32;
    const unsigned shape = BATCH_SHAPES.of[(across | down) < 64 ? down * 64 + across : 0];
    // Each end's coordinates below the screen's size, as borrows out of 64-bit differences.
    const uint64_t below = (uint64_t{ux1} - 320) & (uint64_t{ux2} - 320) & (uint64_t{uy1} - 200) &
                           (uint64_t{uy2} - 200);
    const unsigned kind = shape & 31 & (0u - static_cast<unsigned>(below >> 63));
    if (__builtin_expect(kind == 0, 0)) {
        draw_walked_segment(x1, y1, x2, y2);
        return;
    }
    const unsigned swapped = 0u - ((shape >> 5) & 1);
    const unsigned x = ux1 + ((across - 32) & swapped), y = uy1 + ((down - 32) & swapped);
    int& count = segment_batch.counts[kind];
    segment_batch.of[kind][count] =
        static_cast<unsigned>(ROW_OFFSETS.of[y]) + BATCH_COLUMNS.of[x] + ((shape & 0xFF00) << 8);
    if (++count == BATCH_CAPACITY) draw_segment_batch();
}

// Called by gather_segments: whether a record's ends are the same pixel or neighbours.
template <typename Record> bool neighbouring_ends(const Record& record) {
    const int across = record.x2 - record.x1, down = record.y2 - record.y1;
    return across >= -1 && across <= 1 && down >= -1 && down <= 1;
}

// Called by the drawing of objects (engine/document/draw.cpp) and by draw_segments: gathers the
// segments of `count` records (anything with the fields x1, y1, x2 and y2) into the batch. Records
// most of whose segments are points or neighbouring pixels, as a finely drawn curve's are, gain
// nothing from sorting: judged by their first, middle and last record, they are drawn at once by
// draw_segment.
template <typename Record> void gather_segments(const Record* records, int count) {
    if (count <= 0) return;
    const int fine = neighbouring_ends(records[0]) + neighbouring_ends(records[count / 2]) +
                     neighbouring_ends(records[count - 1]);
    if (fine >= 2) {
        for (int i = 0; i < count; ++i)
            draw_segment(records[i].x1, records[i].y1, records[i].x2, records[i].y2);
        return;
    }
    for (int i = 0; i < count; ++i)
        draw_batched_segment(records[i].x1, records[i].y1, records[i].x2, records[i].y2);
}

// Called by the renderer's outlines of the SVG form (tools/render_tool.cpp): the `count` records
// drawn as draw_segment would draw each one, in the raster's order.
template <typename Record> void draw_segments(const Record* records, int count) {
    gather_segments(records, count);
    draw_segment_batch();
}
