/*
 * Computes the animation from fixed formulas of frame, ring and point, so repeated calls give the
 * same bytes. A frame is its ring count, then the rings; a ring is its segment count, two zero
 * bytes and six-byte records holding two end points, x in 16 bits and y in 8.
 */
#include "bench/benchmark_animation.h"

#include <cmath>

namespace {

// Low byte first: 320 goes out as 0x40, 0x01.
void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace

std::vector<uint8_t> benchmark_animation_file() {
    constexpr double PI = 3.14159265358979323846;
    std::vector<uint8_t> bytes;
    for (int f = 0; f < BENCHMARK_FRAMES; f++) {
        put16(bytes, BENCHMARK_POLYLINES);
        for (int p = 0; p < BENCHMARK_POLYLINES; p++) {
            put16(bytes, BENCHMARK_SEGMENTS);
            bytes.push_back(0);
            bytes.push_back(0);
            // Five columns and four rows of rings, each turning and drifting with the frame.
            const double cx = 32 + 64 * (p % 5) + 10 * std::sin((f + 7 * p) * 0.11);
            // Integer division picks the row: p = 7 is column 2, row 1, centred near (160, 75).
            const double cy = 25 + 50 * (p / 5) + 6 * std::cos((f + 3 * p) * 0.13);
            const double turn = f * 0.05 * (p % 2 != 0 ? 1 : -1);
            int x[BENCHMARK_SEGMENTS], y[BENCHMARK_SEGMENTS];
            for (int i = 0; i < BENCHMARK_SEGMENTS; i++) {
                const double a = turn + 2 * PI * i / BENCHMARK_SEGMENTS;
                const double r = (i % 2 != 0 ? 14 : 22) + 3 * std::sin(f * 0.2 + p);
                x[i] = static_cast<int>(std::lround(cx + r * std::cos(a)));
                y[i] = static_cast<int>(std::lround(cy + r * std::sin(a)));
            }
            for (int i = 0; i < BENCHMARK_SEGMENTS; i++) {
                // Wraps at the last point, 24 to 0, so the final record closes the ring.
                const int j = (i + 1) % BENCHMARK_SEGMENTS;
                put16(bytes, static_cast<uint16_t>(x[i]));
                bytes.push_back(static_cast<uint8_t>(y[i]));
                put16(bytes, static_cast<uint16_t>(x[j]));
                bytes.push_back(static_cast<uint8_t>(y[j]));
            }
        }
    }
    return bytes;
}
