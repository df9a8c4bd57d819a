/*
 * Prepares line segments for raster benchmarks and works out which screen bytes a line drawing
 * touches. Segments come either from the decoded benchmark animation or from computed rings; both
 * have the form that the byte-write function takes. That function only lists offsets and masks and
 * draws nothing.
 */
#include "bench/raster_frames.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "bench/benchmark_animation.h"
#include "engine/devices/raster.h"
#include "engine/storage/animation_file.h"
#include "hosts/headless/headless.h"

std::vector<std::vector<Segment>> benchmark_frame_segments() {
    headless_reset();
    document_init();
    const std::vector<uint8_t> file = benchmark_animation_file();
    std::vector<std::vector<Segment>> frames;
    if (decode_animation(file.data(), file.size(), false).status != RECALL_OK) return frames;
    for (int f = 0; f < doc.frames.frame_count; ++f) {
        const FrameEntry& frame = doc.frames.entries[f];
        std::vector<Segment>& segments = frames.emplace_back();
        for (int o = 0; o < frame.object_count; ++o) {
            const ObjectEntry& object = frame.objects[o];
            // The records are copied out because the document is initialised again before the
            // frames are returned.
            segments.insert(segments.end(), object.segments, object.segments + object.seg_count);
        }
    }
    document_init();
    return frames;
}

std::vector<Segment> rings_frame_segments() {
    constexpr double PI = 3.14159265358979323846;
    constexpr int SEGMENTS = WORKSPACE_PLACES - 1;
    std::vector<Segment> segments;
    for (int o = 0; o < MAX_OBJECTS; ++o) {
        // Seven rings to a row, 33 by 22 pixels apart with radii 16 and 10, so that neighbours do
        // not touch.
        const double cx = 60 + (o % 7) * 33, cy = 30 + (o / 7) * 22;
        for (int s = 0; s < SEGMENTS; ++s) {
            const double a = 2 * PI * s / SEGMENTS, b = 2 * PI * (s + 1) / SEGMENTS;
            segments.push_back(Segment{static_cast<int16_t>(cx + 16 * std::cos(a)),
                                       static_cast<uint8_t>(cy + 10 * std::sin(a)),
                                       static_cast<int16_t>(cx + 16 * std::cos(b)),
                                       static_cast<uint8_t>(cy + 10 * std::sin(b))});
        }
    }
    return segments;
}

std::vector<ByteWrite> segment_byte_writes(const std::vector<Segment>& segments,
                                           uint8_t left_mask) {
    std::vector<ByteWrite> writes;
    for (const Segment& seg : segments) {
        int x = seg.x1, y = seg.y1, x2 = seg.x2, y2 = seg.y2;
        if (x2 < x) std::swap(x, x2), std::swap(y, y2);
        const int dx = x2 - x, dy = std::abs(y2 - y), minor = y2 < y ? -1 : 1;
        const bool x_major = dx > dy;
        // The sign in minor was taken before this swap, so a rising steep line starts at its top
        // end and steps left.
        if (!x_major && y2 < y) x = x2, y = y2; // steep lines go downwards
        const int steps = x_major ? dx : dy, along = x_major ? dy : dx;
        // From (0, 0) to (5, 2) the error starts at -1 and the rows are 0, 0, 1, 1, 2, 2. With
        // left_mask 0xC0 that makes three writes, with masks 0xF0, 0x0F and 0xF0.
        int error = 2 * along - steps;
        const size_t first = writes.size();
        for (int k = 0; k <= steps; k++) {
            // Pixels off the screen are skipped but still stepped through, so clipping does not
            // shift the visible ones.
            if (x >= 0 && x < 320 && y >= 0 && y < 200) {
                const auto offset = static_cast<uint16_t>(row_offset(y) + (x >> 2));
                const auto mask = static_cast<uint8_t>(left_mask >> (2 * (x & 3)));
                // Neighbouring pixels in one byte become one write. The test against first keeps a
                // segment from merging into the previous segment's last write.
                if (writes.size() > first && writes.back().offset == offset)
                    writes.back().mask |= mask;
                else
                    writes.push_back({offset, mask});
            }
            const bool diagonal = error > 0;
            error += diagonal ? 2 * along - 2 * steps : 2 * along;
            if (x_major)
                x++, y += diagonal ? minor : 0;
            else
                y++, x += diagonal ? minor : 0; // rising: leftwards from the top end
        }
    }
    return writes;
}
