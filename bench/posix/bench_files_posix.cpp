// Store and Recall as commands on the real file system, in the directory given by the
// environment variable ZAVOTEL_BENCH_DIR (default: the current directory), each of a file of one
// frame (40 KB) and of the whole large animation (500 frames, 20 MB). Store's figure includes the
// syncs that put the file and its directory entry on the disk; zavotel_bench's BM_StoreCommand, on
// the headless host's memory, is the same work without them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "bench/large_animation.h"
#include "editor/shell/shell.h"
#include "engine/storage/animation_file.h"
#include "editor/files/path.h"
#include "editor/files/store_recall.h"
#include "tests/kill/script_host.h"

namespace {

// The first `frames` frames of the large animation, as a file's bytes (every frame of it has the
// same size).
std::vector<uint8_t> animation_of(int frames) {
    const std::vector<uint8_t>& file = large_animation_file();
    const std::size_t frame_bytes = file.size() / LARGE_ANIMATION_FRAMES;
    return std::vector<uint8_t>(file.begin(),
                                file.begin() + static_cast<std::ptrdiff_t>(frame_bytes * frames));
}

bool start_with_animation(const std::vector<uint8_t>& file) {
    reset_program_state();
    const char* dir = std::getenv("ZAVOTEL_BENCH_DIR");
    std::string path = dir && *dir ? dir : ".";
    if (path.back() != '/') path += '/';
    std::snprintf(storage_path.path, sizeof storage_path.path, "%s", path.c_str());
    pool_set_budget(std::size_t{1} << 30);
    return decode_animation(file.data(), file.size(), false).status == RECALL_OK;
}

std::string bench_file() {
    return std::string(storage_path.path) + "zavotel_bench_file.zvt";
}

void BM_StoreOnDisk(benchmark::State& state) {
    const std::vector<uint8_t> file = animation_of(static_cast<int>(state.range(0)));
    if (!start_with_animation(file)) state.SkipWithError("the animation did not read whole");
    for (auto _ : state) {
        script_keys("zavotel_bench_file\r");
        store_command();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
    std::remove(bench_file().c_str());
}
BENCHMARK(BM_StoreOnDisk)->ArgName("frames")->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_RecallOnDisk(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const std::vector<uint8_t> file = animation_of(frames);
    if (!start_with_animation(file)) state.SkipWithError("the animation did not read whole");
    script_keys("zavotel_bench_file\r");
    store_command();
    for (auto _ : state)
        benchmark::DoNotOptimize(recall_file("zavotel_bench_file"));
    if (doc.frames.frame_count != frames) state.SkipWithError("not recalled");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
    std::remove(bench_file().c_str());
}
BENCHMARK(BM_RecallOnDisk)->ArgName("frames")->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

// The floors of the two figures above, for their ratios: one write of the same bytes with the
// file's sync (Store also syncs the directory and renames), and one read() of the stored file.
void BM_WriteAndSyncFloor(benchmark::State& state) {
    const std::vector<uint8_t> bytes = animation_of(static_cast<int>(state.range(0)));
    reset_program_state();
    const std::string path = bench_file() + ".floor";
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool whole =
            fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (fd < 0 || !whole || fsync(fd) != 0) state.SkipWithError("the floor did not write");
        if (fd >= 0) close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteAndSyncFloor)->ArgName("frames")->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ReadFloor(benchmark::State& state) {
    const std::vector<uint8_t> bytes = animation_of(static_cast<int>(state.range(0)));
    const std::string path = bench_file() + ".floor";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
        state.SkipWithError("the floor's file did not write");
    if (out != nullptr) std::fclose(out);
    std::vector<uint8_t> in(bytes.size());
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY);
        const bool whole =
            fd >= 0 && read(fd, in.data(), in.size()) == static_cast<ssize_t>(in.size());
        if (!whole) state.SkipWithError("the floor did not read");
        if (fd >= 0) close(fd);
        benchmark::DoNotOptimize(in.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadFloor)->ArgName("frames")->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
