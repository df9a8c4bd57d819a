#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/devices/fill.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "hosts/headless/headless.h"
#include "editor/shell/shell.h"

namespace {

void colour_screen() {
    headless_reset();
    reset_program_state();
    set_video_mode(VIDEO_MODE_COLOUR);
    raster.pixel_mask = 0xC0;
    raster.right_pixel_mask = 0x03;
}

// Fills `picture` from (x, y) with colour 3 again and again; the picture is put back before each
// fill, outside the timing.
void fill_repeatedly(benchmark::State& state, const FrameBuffer& picture, int x, int y) {
    set_fill_colour(3);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(screen.bytes, picture.bytes, FRAME_BUFFER_SIZE);
        state.ResumeTiming();
        flood_fill(x, y);
        benchmark::ClobberMemory();
    }
    colour_screen();
}

// The whole empty screen.
void BM_FloodFillEmptyScreen(benchmark::State& state) {
    colour_screen();
    const FrameBuffer picture = screen;
    fill_repeatedly(state, picture, 160, 100);
}
BENCHMARK(BM_FloodFillEmptyScreen);

// A comb over the whole screen: teeth 1, 2 and 3 pixels wide between single boundary columns,
// joined only along the top row, so that every tooth of every row is a stretch of its own.
void BM_FloodFillComb(benchmark::State& state) {
    colour_screen();
    for (int x = 0, width = 1; x < 320; x += width + 1, width = width % 3 + 1)
        if (x + width < 320) draw_segment(x + width, 1, x + width, 199);
    const FrameBuffer picture = screen;
    fill_repeatedly(state, picture, 0, 199);
}
BENCHMARK(BM_FloodFillComb);

} // namespace
