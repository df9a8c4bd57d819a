#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "hosts/headless/headless.h"
#include "bench/large_animation.h"
#include "editor/shell/shell.h"
#include "engine/storage/animation_file.h"
#include "editor/files/store_recall.h"

namespace {

// The benchmarks run on the headless host, like the tests, with a pool that holds the animation.
bool load_animation() {
    headless_reset();
    document_init();
    pool_set_budget(std::size_t{1} << 30);
    const std::vector<uint8_t>& file = large_animation_file();
    return decode_animation(file.data(), file.size(), false).status == RECALL_OK &&
           doc.frames.frame_count == LARGE_ANIMATION_FRAMES;
}

void forget_animation() {
    document_init();
    pool_set_budget(POOL_DEFAULT_BUDGET);
}

void BM_EncodeAnimation(benchmark::State& state) {
    if (!load_animation()) state.SkipWithError("the animation did not read whole");
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        encode_animation(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
    forget_animation();
}
BENCHMARK(BM_EncodeAnimation)->Unit(benchmark::kMillisecond);

// Each pass reads the file in place of the one before: the pool is emptied and refilled.
void BM_DecodeAnimation(benchmark::State& state) {
    if (!load_animation()) state.SkipWithError("the animation did not read whole");
    const std::vector<uint8_t>& file = large_animation_file();
    for (auto _ : state) {
        const RecallResult r = decode_animation(file.data(), file.size(), false);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
    forget_animation();
}
BENCHMARK(BM_DecodeAnimation)->Unit(benchmark::kMillisecond);

// Store and Recall as commands, on the headless host's in-memory file system: the name typed,
// every frame encoded and written beside the old file, the rename; the whole file read and
// decoded. The file system copies the bytes once, as a disk's cache would.
// The editor started on the headless host (the commands draw), with the animation loaded.
bool start_with_animation() {
    headless_reset();
    headless_set_limit(UINT64_MAX);
    reset_program_state();
    start_up(1);
    pool_set_budget(std::size_t{1} << 30);
    const std::vector<uint8_t>& file = large_animation_file();
    return decode_animation(file.data(), file.size(), false).status == RECALL_OK;
}

void BM_StoreCommand(benchmark::State& state) {
    if (!start_with_animation()) state.SkipWithError("the animation did not read whole");
    for (auto _ : state) {
        headless_keys("walk\r");
        store_command();
    }
    const HeadlessFile* file = headless_file(std::string(HEADLESS_HOME) + "walk.zvt");
    if (file == nullptr || file->bytes != large_animation_file()) state.SkipWithError("not stored");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(large_animation_file().size()));
    forget_animation();
}
BENCHMARK(BM_StoreCommand)->Unit(benchmark::kMillisecond);

void BM_RecallCommand(benchmark::State& state) {
    if (!start_with_animation()) state.SkipWithError("the animation did not read whole");
    headless_put_file(std::string(HEADLESS_HOME) + "walk.zvt", large_animation_file());
    for (auto _ : state)
        benchmark::DoNotOptimize(recall_file("walk"));
    if (doc.frames.frame_count != LARGE_ANIMATION_FRAMES) state.SkipWithError("not recalled");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(large_animation_file().size()));
    forget_animation();
}
BENCHMARK(BM_RecallCommand)->Unit(benchmark::kMillisecond);

} // namespace
