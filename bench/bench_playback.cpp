// Playback's work per frame: the heaviest frame the document can hold drawn into the off-screen
// buffer and copied to the screen, and one in-between of two such frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/animation/frames.h"
#include "engine/animation/interpolate.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "hosts/headless/headless.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/shell.h"

namespace {

constexpr int SEGMENTS = WORKSPACE_PLACES - 1; // and the seed record
constexpr double PI = 3.14159265358979323846;

enum Shape {
    RINGS,  // each object a closed ring of short segments around its seeds
    CHORDS, // each segment a chord across most of the screen: the most pixels
};

// Object `o` of a frame that every object of `shift` moves along x: 499 segments and a seed
// record with two seeds.
void close_heavy_object(Shape shape, int o, int shift) {
    Workspace& ws = doc.workspace;
    const double cx = 60 + (o % 7) * 33 + shift, cy = 30 + (o / 7) * 22;
    for (int s = 0; s < SEGMENTS; s++) {
        const double a = 2 * PI * s / SEGMENTS, b = 2 * PI * (s + 1) / SEGMENTS;
        double x1, y1, x2, y2;
        if (shape == RINGS) {
            x1 = cx + 16 * std::cos(a), y1 = cy + 10 * std::sin(a);
            x2 = cx + 16 * std::cos(b), y2 = cy + 10 * std::sin(b);
        } else {
            x1 = 160 + shift + 150 * std::cos(a + o), y1 = 100 + 90 * std::sin(a + o);
            x2 = 160 + shift + 150 * std::cos(a + o + 2.6), y2 = 100 + 90 * std::sin(a + o + 2.6);
        }
        ws.records[s] = Segment{static_cast<int16_t>(x1), static_cast<uint8_t>(y1),
                                static_cast<int16_t>(x2), static_cast<uint8_t>(y2)};
    }
    ws.records[SEGMENTS] = Segment{static_cast<int16_t>(cx), static_cast<uint8_t>(cy),
                                   static_cast<int16_t>(cx + 4), static_cast<uint8_t>(cy)};
    ws.seg_count = WORKSPACE_PLACES;
    ws.fill_color1 = 1;
    ws.fill_color2 = 2;
    ws.seed_count = 2;
    close_object();
}

// Two frames of 49 such objects, the second moved 20 pixels right; drawing goes to the
// off-screen buffer by OR, as in playback.
void set_up_heavy_frames(Shape shape) {
    headless_reset();
    reset_program_state();
    set_colour_mode();
    for (int f = 0; f < 2; f++) {
        for (int o = 0; o < MAX_OBJECTS; o++)
            close_heavy_object(shape, o, 20 * f);
        store_frame();
        doc.objects.object_count = 0;
    }
    begin_playback_drawing();
}

void BM_DrawAndCopyHeaviestFrame(benchmark::State& state) {
    set_up_heavy_frames(static_cast<Shape>(state.range(0)));
    for (auto _ : state) {
        clear_draw_target();
        load_and_draw_frame(0);
        copy_to_screen();
        benchmark::ClobberMemory();
    }
    end_playback_drawing();
    state.SetItemsProcessed(state.iterations() * MAX_OBJECTS * SEGMENTS);
}
BENCHMARK(BM_DrawAndCopyHeaviestFrame)
    ->ArgName("chords")
    ->Arg(RINGS)
    ->Arg(CHORDS)
    ->Unit(benchmark::kMicrosecond);

// The pixel writes of frame 0's segments in the order the line walk makes them, each a byte
// offset and the colour mask of its pixel: the walk's steps taken on logical positions.
std::vector<std::pair<int, uint8_t>> frame_pixel_writes() {
    std::vector<std::pair<int, uint8_t>> writes;
    const FrameEntry& frame = doc.frames.entries[0];
    for (int o = 0; o < frame.object_count; o++) {
        const ObjectEntry& object = frame.objects[o];
        for (int i = 0; i < object.seg_count; i++) {
            const Segment& seg = object.segments[i];
            int x = seg.x1, y = seg.y1, x2 = seg.x2, y2 = seg.y2;
            if (x2 < x) std::swap(x, x2), std::swap(y, y2);
            const int dx = x2 - x, dy = std::abs(y2 - y), minor = y2 < y ? -1 : 1;
            const bool x_major = dx > dy;
            if (!x_major && y2 < y) x = x2, y = y2; // steep lines go downwards
            const int steps = x_major ? dx : dy, along = x_major ? dy : dx;
            int error = 2 * along - steps;
            for (int k = 0; k <= steps; k++) {
                if (x >= 0 && x < 320 && y >= 0 && y < 200)
                    writes.emplace_back(row_offset(y) + (x >> 2),
                                        static_cast<uint8_t>(0xC0 >> (2 * (x & 3))));
                const bool diagonal = error > 0;
                error += diagonal ? 2 * along - 2 * steps : 2 * along;
                if (x_major) x++, y += diagonal ? minor : 0;
                else y++, x -= diagonal ? minor : 0;
            }
        }
    }
    return writes;
}

// The floor of BM_DrawAndCopyHeaviestFrame of the chords: its segments' pixel writes replayed
// from a list (the fills' are left out), with the same clear and copy; bench/budgets.sh compares
// the two per pixel.
void BM_HeaviestFramePixelFloor(benchmark::State& state) {
    set_up_heavy_frames(CHORDS);
    const std::vector<std::pair<int, uint8_t>> writes = frame_pixel_writes();
    for (auto _ : state) {
        clear_draw_target();
        uint8_t* bytes = raster.draw_target->bytes;
        for (const auto& [offset, mask] : writes)
            bytes[offset] |= mask;
        copy_to_screen();
        benchmark::ClobberMemory();
    }
    end_playback_drawing();
    state.counters["pixels"] = static_cast<double>(writes.size());
}
BENCHMARK(BM_HeaviestFramePixelFloor)->Unit(benchmark::kMicrosecond);

// One in-between of the two frames, made object by object and drawn, then copied to the screen:
// what the shown in-betweens do for each frame.
void BM_ShowOneInBetween(benchmark::State& state) {
    set_up_heavy_frames(static_cast<Shape>(state.range(0)));
    const FrameEntry a = doc.frames.entries[0], b = doc.frames.entries[1];
    for (auto _ : state) {
        clear_draw_target();
        draw_inbetween(a, b, 1, 2);
        copy_to_screen();
        benchmark::ClobberMemory();
    }
    end_playback_drawing();
    state.SetItemsProcessed(state.iterations() * MAX_OBJECTS * SEGMENTS);
}
BENCHMARK(BM_ShowOneInBetween)
    ->ArgName("chords")
    ->Arg(RINGS)
    ->Arg(CHORDS)
    ->Unit(benchmark::kMicrosecond);

// One in-between made and stored into a frame slot, then taken out again: what the stored
// in-betweens do for each frame.
void BM_StoreOneInBetween(benchmark::State& state) {
    set_up_heavy_frames(RINGS);
    const FrameEntry a = doc.frames.entries[0], b = doc.frames.entries[1];
    for (auto _ : state) {
        open_frame_gap(1, 1);
        doc.objects.object_count = 0;
        store_inbetween(a, b, 1, 2, 1);
        empty_working_table();
        delete_frames(1, 1);
        benchmark::ClobberMemory();
    }
    end_playback_drawing();
}
BENCHMARK(BM_StoreOneInBetween)->Unit(benchmark::kMicrosecond);

// Delete of every frame of the fullest table: 500 frames of 49 objects, each object its own
// segment block, all released.
void BM_DeleteEveryFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        headless_reset();
        reset_program_state();
        for (int f = 0; f < MAX_FRAMES; f++) {
            for (int o = 0; o < MAX_OBJECTS; o++) {
                doc.workspace.records[0] = Segment{static_cast<int16_t>(o), 10, 20, 30};
                doc.workspace.seg_count = 1;
                close_object();
            }
            store_frame();
            doc.objects.object_count = 0;
        }
        state.ResumeTiming();
        delete_frames(0, MAX_FRAMES - 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DeleteEveryFrame)->Unit(benchmark::kMillisecond);

} // namespace
