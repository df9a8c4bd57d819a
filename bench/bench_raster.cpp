#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/raster_frames.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "hosts/headless/headless.h"

namespace {

// The benchmarks run on the headless host, like the tests.
void set_masks(bool colour) {
    headless_reset();
    raster_init();
    raster.pixel_mask = colour ? 0xC0 : 0x80;
    raster.right_pixel_mask = colour ? 0x03 : 0x02;
    raster.xor_mode = 1; // drawing each segment twice leaves the screen as it was
}

// Arguments: segment end points, and 1 for the colour masks or 0 for the monochrome ones.
void BM_DrawSegment(benchmark::State& state) {
    const int x1 = static_cast<int>(state.range(0)), y1 = static_cast<int>(state.range(1));
    const int x2 = static_cast<int>(state.range(2)), y2 = static_cast<int>(state.range(3));
    set_masks(state.range(4) != 0);
    for (auto _ : state) {
        draw_segment(x1, y1, x2, y2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawSegment)
    ->ArgNames({"x1", "y1", "x2", "y2", "colour"})
    ->Args({100, 100, 109, 103, 1}) // short, 10 pixels
    ->Args({100, 100, 109, 103, 0})
    ->Args({0, 0, 319, 199, 1}) // the full-screen diagonal
    ->Args({0, 0, 319, 199, 0})
    ->Args({0, 199, 319, 0, 1})   // rising diagonal
    ->Args({0, 100, 319, 100, 1}) // the full-screen horizontal
    ->Args({0, 100, 319, 100, 0})
    ->Args({160, 0, 160, 199, 1})        // the full-screen vertical
    ->Args({-1000, -600, 1320, 800, 1}); // mostly off screen

void BM_CopyToScreen(benchmark::State& state) {
    raster_init();
    raster.draw_target = &offscreen_buffer;
    for (auto _ : state) {
        copy_to_screen();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FRAME_BUFFER_SIZE);
    raster_init();
}
BENCHMARK(BM_CopyToScreen);

// The floor of BM_CopyToScreen for bench/budgets.sh: one memcpy of a frame buffer.
void BM_MemcpyFloor(benchmark::State& state) {
    raster_init();
    for (auto _ : state) {
        std::memcpy(screen.bytes, offscreen_buffer.bytes, FRAME_BUFFER_SIZE);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FRAME_BUFFER_SIZE);
    raster_init();
}
BENCHMARK(BM_MemcpyFloor);

// The pixels the segments set, counted as the walk sets them (both end points included, the
// parts off the screen left out).
double pixel_count(const std::vector<Segment>& segments) {
    double pixels = 0;
    for (const Segment& s : segments) {
        std::vector<Segment> one{s};
        for (const ByteWrite& w : segment_byte_writes(one, 0xC0))
            pixels += __builtin_popcount(w.mask) / 2;
    }
    return pixels;
}

// The floor of BM_RenderRasterOneFrame (bench/bench_render.cpp) for bench/budgets.sh: the same
// frames' stores replayed from a list, each byte a segment touches written once, after the same
// clear.
void BM_RenderRasterByteFloor(benchmark::State& state) {
    const std::vector<std::vector<Segment>> frames = benchmark_frame_segments();
    if (frames.empty()) {
        state.SkipWithError("the benchmark animation did not read whole");
        return;
    }
    std::vector<std::vector<ByteWrite>> writes;
    double pixels = 0;
    for (const std::vector<Segment>& frame : frames) {
        writes.push_back(segment_byte_writes(frame, 0xC0));
        pixels += pixel_count(frame);
    }
    set_masks(true);
    raster.draw_target = &offscreen_buffer;
    size_t frame = 0;
    for (auto _ : state) {
        clear_draw_target();
        uint8_t* bytes = raster.draw_target->bytes;
        for (const ByteWrite& w : writes[frame])
            bytes[w.offset] |= w.mask;
        benchmark::DoNotOptimize(bytes[0]);
        frame = (frame + 1) % writes.size();
    }
    state.counters["pixels"] = pixels / static_cast<double>(frames.size());
    raster_init();
}
BENCHMARK(BM_RenderRasterByteFloor);

// Playback's heaviest frame of rings, its segments alone (the fills and the copy left out):
// 24,451 segments of about one pixel, drawn by OR into the cleared off-screen buffer.
void BM_DrawRingsFrame(benchmark::State& state) {
    const std::vector<Segment> segments = rings_frame_segments();
    set_masks(true);
    raster.xor_mode = 0;
    raster.draw_target = &offscreen_buffer;
    for (auto _ : state) {
        clear_draw_target();
        for (const Segment& s : segments)
            draw_segment(s.x1, s.y1, s.x2, s.y2);
        benchmark::DoNotOptimize(offscreen_buffer.bytes[0]);
    }
    state.counters["pixels"] = pixel_count(segments);
    state.counters["segments"] = static_cast<double>(segments.size());
    raster_init();
}
BENCHMARK(BM_DrawRingsFrame);

// Its floor: the same clear, then each byte a segment touches written once from a list.
void BM_RingsFrameByteFloor(benchmark::State& state) {
    const std::vector<ByteWrite> writes = segment_byte_writes(rings_frame_segments(), 0xC0);
    set_masks(true);
    raster.draw_target = &offscreen_buffer;
    for (auto _ : state) {
        clear_draw_target();
        uint8_t* bytes = raster.draw_target->bytes;
        for (const ByteWrite& w : writes)
            bytes[w.offset] |= w.mask;
        benchmark::DoNotOptimize(bytes[0]);
    }
    raster_init();
}
BENCHMARK(BM_RingsFrameByteFloor);

} // namespace
