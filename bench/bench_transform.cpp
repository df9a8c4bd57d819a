#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/spline.h"
#include "engine/document/transform.h"

namespace {

// A polyline of `count` records over the drawing area, each joined to the one before.
std::vector<Segment> polyline(int count) {
    std::vector<Segment> records;
    int x = 160, y = 100;
    for (int k = 0; k < count; ++k) {
        const int nx = 20 + (x * 7 + k * 13) % 280;
        const int ny = 10 + (y * 5 + k * 11) % 180;
        records.push_back(Segment{static_cast<int16_t>(x), static_cast<uint8_t>(y),
                                  static_cast<int16_t>(nx), static_cast<uint8_t>(ny)});
        x = nx;
        y = ny;
    }
    return records;
}

// Rotating a whole object as rotate_object does: the angle's cosine and sine, then every record.
// Each iteration starts from the same records.
void BM_RotateObject(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<Segment> source = polyline(count);
    std::vector<Segment> records = source;
    const double radians = 37 * deg_to_rad;
    for (auto _ : state) {
        std::memcpy(records.data(), source.data(), source.size() * sizeof(Segment));
        rotate_records(records.data(), count, 150, 90, std::cos(radians), std::sin(radians));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RotateObject)->Arg(WORKSPACE_PLACES)->Unit(benchmark::kMicrosecond);

// Smoothing the longest polyline Smooth accepts.
void BM_SmoothRecords(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<Segment> source = polyline(count);
    std::vector<Segment> out(2 * source.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(smooth_records(source.data(), count, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SmoothRecords)->Arg(SMOOTH_MAX_RECORDS)->Unit(benchmark::kMicrosecond);

} // namespace
