#include <benchmark/benchmark.h>

#include "bench/benchmark_animation.h"
#include "engine/devices/raster.h"
#include "engine/document/document.h"
#include "hosts/headless/headless.h"
#include "engine/storage/animation_file.h"
#include "engine/pictures/render_frames.h"

namespace {

// The renderer's raster of one frame of the benchmark animation (20 closed polylines of 25
// segments): the buffer cleared and the frame drawn as playback draws it. Budget: 31 us.
void BM_RenderRasterOneFrame(benchmark::State& state) {
    headless_reset();
    document_init();
    const std::vector<uint8_t> file = benchmark_animation_file();
    if (decode_animation(file.data(), file.size(), false).status != RECALL_OK)
        state.SkipWithError("the benchmark animation did not read whole");
    RenderSettings settings;
    begin_render(settings);
    int frame = 0;
    for (auto _ : state) {
        draw_picture(settings, Picture{frame, 0, 1});
        benchmark::DoNotOptimize(offscreen_buffer.bytes[0]);
        frame = (frame + 1) % BENCHMARK_FRAMES;
    }
    end_render();
    raster_init();
    document_init();
}
BENCHMARK(BM_RenderRasterOneFrame);

} // namespace
