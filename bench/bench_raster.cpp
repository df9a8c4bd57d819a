#include <benchmark/benchmark.h>

#include <cstring>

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

} // namespace
