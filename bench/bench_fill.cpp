#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/fill_pictures.h"
#include "editor/shell/shell.h"
#include "engine/devices/fill.h"
#include "engine/devices/video.h"

namespace {

// Fills the shape's picture from each of its seeds with colour 3, again and again; the picture
// is put back before each round, outside the timing. bench/budgets.sh sets each against
// BM_OpenCvFloodFill of the same shape (bench/opencv/bench_fill_opencv.cpp).
void BM_FloodFill(benchmark::State& state, FillShape shape) {
    const FillPicture picture = fill_picture(shape);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(screen.bytes, picture.picture.bytes, FRAME_BUFFER_SIZE);
        state.ResumeTiming();
        for (const auto& [x, y] : picture.seeds)
            flood_fill(x, y);
        benchmark::ClobberMemory();
    }
    reset_program_state();
}
BENCHMARK_CAPTURE(BM_FloodFill, empty_screen, EMPTY_SCREEN);
BENCHMARK_CAPTURE(BM_FloodFill, horizontal_comb, HORIZONTAL_COMB);
BENCHMARK_CAPTURE(BM_FloodFill, vertical_comb, VERTICAL_COMB);
BENCHMARK_CAPTURE(BM_FloodFill, alternating_comb, ALTERNATING_COMB);
BENCHMARK_CAPTURE(BM_FloodFill, spiral, SPIRAL);
BENCHMARK_CAPTURE(BM_FloodFill, maze, MAZE);
BENCHMARK_CAPTURE(BM_FloodFill, small_cells, SMALL_CELLS);

} // namespace
