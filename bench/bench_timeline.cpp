// The timeline strip's work at a presentation on the 500-frame benchmark animation, beside the
// onion skin's on the same frames: the check that nothing changed, and a step to the next frame
// (the ghosts drawn anew; the strip moving its mark, and drawing one frame that scrolls into view),
// each followed by the window image composed. Argument 0 is the onion skin (both ghosts), 1 the
// strip.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/large_animation.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/shell.h"
#include "editor/window/overlays.h"
#include "editor/window/timeline.h"
#include "engine/animation/frames.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "engine/pictures/screen_image.h"
#include "engine/storage/animation_file.h"
#include "hosts/headless/headless.h"

namespace {

constexpr int START_FRAME = LARGE_ANIMATION_FRAMES / 2;

bool set_up(bool strip) {
    headless_reset();
    reset_program_state();
    set_colour_mode();
    pool_set_budget(std::size_t{1} << 30);
    const std::vector<uint8_t>& file = large_animation_file();
    if (decode_animation(file.data(), file.size(), false).status != RECALL_OK) return false;
    doc.current_frame = START_FRAME;
    load_frame(START_FRAME);
    if (strip) {
        toggle_timeline();
    } else {
        cycle_onion_skin();
        cycle_onion_skin();
    }
    update_ghosts();
    return doc.frames.frame_count == LARGE_ANIMATION_FRAMES;
}

void tear_down() {
    reset_program_state();
    pool_set_budget(POOL_DEFAULT_BUDGET);
}

void BM_OverlayCheckUnchanged(benchmark::State& state) {
    if (!set_up(state.range(0) == 1)) state.SkipWithError("not loaded");
    for (auto _ : state)
        benchmark::DoNotOptimize(update_ghosts());
    tear_down();
}
BENCHMARK(BM_OverlayCheckUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Each iteration steps to the next frame (from the middle of the table on, wrapping back there), so
// that the strip scrolls a frame into view every few steps, as stepping with `.` does.
void BM_OverlayFrameStep(benchmark::State& state) {
    if (!set_up(state.range(0) == 1)) state.SkipWithError("not loaded");
    auto image = std::make_unique<ScreenImage>();
    int frame = START_FRAME;
    for (auto _ : state) {
        frame = frame + 1 < LARGE_ANIMATION_FRAMES - 1 ? frame + 1 : START_FRAME;
        doc.current_frame = static_cast<int16_t>(frame);
        load_frame(frame);
        update_ghosts();
        render_current_screen(*image);
        compose_overlays(screen, video.video_mode, video.colour_register, *image);
        benchmark::ClobberMemory();
    }
    tear_down();
}
BENCHMARK(BM_OverlayFrameStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The strip shown afresh in the middle of the table: every picture in view drawn.
void BM_TimelineShown(benchmark::State& state) {
    if (!set_up(true)) state.SkipWithError("not loaded");
    for (auto _ : state) {
        timeline.thumbnails.clear();
        benchmark::DoNotOptimize(update_ghosts());
    }
    tear_down();
}
BENCHMARK(BM_TimelineShown)->Unit(benchmark::kMicrosecond);

} // namespace
