// The onion skin's work at a presentation: the check that the ghosts still show their frames, and
// a frame change, which draws both ghosts anew and lays them over the window image.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/animation/frames.h"
#include "engine/document/document.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/shell.h"
#include "editor/window/overlays.h"
#include "engine/pictures/screen_image.h"
#include "hosts/headless/headless.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Four frames of `objects` rings of `segments` segments each, every frame's rings moved a little;
// frame 1 current, the onion skin showing frames 0 and 2.
void set_up_frames(int objects, int segments) {
    headless_reset();
    reset_program_state();
    set_colour_mode();
    for (int f = 0; f < 4; f++) {
        for (int o = 0; o < objects; o++) {
            const double cx = 30 + (o % 7) * 40 + 4 * f, cy = 30 + (o / 7) * 22;
            for (int s = 0; s < segments; s++) {
                const double a = 2 * PI * s / segments, b = 2 * PI * (s + 1) / segments;
                doc.workspace.records[s] = Segment{static_cast<int16_t>(cx + 16 * std::cos(a)),
                                                   static_cast<uint8_t>(cy + 10 * std::sin(a)),
                                                   static_cast<int16_t>(cx + 16 * std::cos(b)),
                                                   static_cast<uint8_t>(cy + 10 * std::sin(b))};
            }
            doc.workspace.seg_count = static_cast<int16_t>(segments);
            close_object();
        }
        store_frame();
        empty_working_table();
    }
    doc.current_frame = 1;
    load_frame(1);
    cycle_onion_skin();
    cycle_onion_skin();
    update_ghosts();
}

// Arguments: objects a frame, segments an object (20 x 25: the renderer's benchmark frame;
// 49 x 499: the fullest frame).
void BM_GhostCheckUnchanged(benchmark::State& state) {
    set_up_frames(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(update_ghosts());
}
BENCHMARK(BM_GhostCheckUnchanged)->Args({20, 25})->Args({49, 499})->Unit(benchmark::kMicrosecond);

// Frame 1 and frame 2 in turn: both ghosts drawn again, then the window image rendered and the
// ghosts laid over it.
void BM_GhostFrameChange(benchmark::State& state) {
    set_up_frames(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto image = std::make_unique<ScreenImage>();
    int frame = 1;
    for (auto _ : state) {
        frame = 3 - frame;
        doc.current_frame = static_cast<int16_t>(frame);
        load_frame(frame);
        update_ghosts();
        render_current_screen(*image);
        compose_overlays(screen, video.video_mode, video.colour_register, *image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GhostFrameChange)->Args({20, 25})->Args({49, 499})->Unit(benchmark::kMicrosecond);

// The window image alone, for comparison: what every presentation renders without overlays.
void BM_RenderWindowImage(benchmark::State& state) {
    set_up_frames(20, 25);
    auto image = std::make_unique<ScreenImage>();
    for (auto _ : state) {
        render_current_screen(*image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderWindowImage)->Unit(benchmark::kMicrosecond);

} // namespace
