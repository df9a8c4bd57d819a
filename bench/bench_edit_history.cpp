// The edit history on the 20 MB benchmark animation: recording a step that changed one object of
// the working table, recording after a command that rewrote one unchanged, and undoing a step;
// then recording, undoing and redoing such a step on documents of 100, 1,000 and 10,000 objects,
// whose times should not grow with the document.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/large_animation.h"
#include "engine/document/document.h"
#include "engine/document/history.h"
#include "engine/document/pool.h"
#include "hosts/headless/headless.h"
#include "engine/storage/animation_file.h"

namespace {

// Objects in each frame of the large animation.
constexpr int OBJECTS_A_FRAME = 20;

// The first `frames` frames of the large animation, the middle one loaded as the working table.
bool load_frames(int frames) {
    headless_reset();
    document_init();
    pool_set_budget(std::size_t{1} << 30);
    const std::vector<uint8_t>& file = large_animation_file();
    // Every frame record of the file has the same size.
    const std::size_t bytes =
        file.size() / LARGE_ANIMATION_FRAMES * static_cast<std::size_t>(frames);
    if (decode_animation(file.data(), bytes, false).status != RECALL_OK) return false;
    load_frame(frames / 2);
    history_reset();
    return doc.frames.frame_count == frames;
}

bool load_animation() {
    return load_frames(LARGE_ANIMATION_FRAMES);
}

void forget_animation() {
    document_init();
    history_reset();
    pool_set_budget(POOL_DEFAULT_BUDGET);
}

// What a transform does to one object: loaded, moved a pixel, stored back in a new block.
void change_one_object() {
    load_object(0);
    for (int i = 0; i < doc.workspace.seg_count; i++)
        doc.workspace.records[i].x1 = static_cast<int16_t>(doc.workspace.records[i].x1 ^ 1);
    replace_object(0);
    empty_workspace();
}

// What a command that rewrites one object unchanged does: a new block with the same records.
void rewrite_one_object() {
    load_object(0);
    replace_object(0);
    empty_workspace();
}

void BM_RecordEditStep(benchmark::State& state) {
    if (!load_animation()) state.SkipWithError("not loaded");
    const std::size_t bytes_before = history_bytes();
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change_one_object();
        state.ResumeTiming();
        benchmark::DoNotOptimize(history_record("Move"));
        steps++;
    }
    // The history's bytes per step while it is within its bound of steps.
    const int64_t kept = std::min<int64_t>(steps, HISTORY_MAX_STEPS - 1);
    state.counters["history_bytes_per_step"] =
        kept > 0 ? static_cast<double>(history_bytes() - bytes_before) / static_cast<double>(kept)
                 : 0.0;
    forget_animation();
}
BENCHMARK(BM_RecordEditStep)->Unit(benchmark::kMicrosecond);

// Recording after a command whose drawing equals the step's: the new block is compared with the
// one the step lists, and no step is made.
void BM_RecordUnchangedStep(benchmark::State& state) {
    if (!load_animation()) state.SkipWithError("not loaded");
    // The first rewrite leaves the object's colours in the workspace: a step of its own.
    rewrite_one_object();
    history_record("Update");
    for (auto _ : state) {
        state.PauseTiming();
        rewrite_one_object();
        state.ResumeTiming();
        if (history_record("Update")) state.SkipWithError("a step was made");
    }
    forget_animation();
}
BENCHMARK(BM_RecordUnchangedStep)->Unit(benchmark::kMicrosecond);

void BM_UndoEditStep(benchmark::State& state) {
    if (!load_animation()) state.SkipWithError("not loaded");
    const char* name = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        change_one_object();
        history_record("Move");
        state.ResumeTiming();
        if (history_undo(&name) != HISTORY_MOVED) state.SkipWithError("no undo");
    }
    forget_animation();
}
BENCHMARK(BM_UndoEditStep)->Unit(benchmark::kMicrosecond);

// The same steps on a document of state.range(0) objects, 20 a frame.
bool load_objects(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0)) / OBJECTS_A_FRAME;
    if (load_frames(frames)) return true;
    state.SkipWithError("not loaded");
    return false;
}

void BM_RecordStepAtScale(benchmark::State& state) {
    if (!load_objects(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        change_one_object();
        state.ResumeTiming();
        benchmark::DoNotOptimize(history_record("Move"));
    }
    forget_animation();
}
BENCHMARK(BM_RecordStepAtScale)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UndoStepAtScale(benchmark::State& state) {
    if (!load_objects(state)) return;
    const char* name = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        change_one_object();
        history_record("Move");
        state.ResumeTiming();
        if (history_undo(&name) != HISTORY_MOVED) state.SkipWithError("no undo");
    }
    forget_animation();
}
BENCHMARK(BM_UndoStepAtScale)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RedoStepAtScale(benchmark::State& state) {
    if (!load_objects(state)) return;
    const char* name = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        change_one_object();
        history_record("Move");
        history_undo(&name);
        state.ResumeTiming();
        if (history_redo(&name) != HISTORY_MOVED) state.SkipWithError("no redo");
    }
    forget_animation();
}
BENCHMARK(BM_RedoStepAtScale)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
