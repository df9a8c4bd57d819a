// Replays the random-input run from the command line:
//   zavotel_random_input --seed N --events N
// Without --seed a seed is drawn from the clock. The seed is printed first, so that any run can
// be repeated; the exit status is 1 when a check failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/document/pool.h"
#include "hosts/headless/headless.h"
#include "editor/shell/shell.h"
#include "tests/random_input.h"

namespace {

// Status 2 keeps a bad command line apart from status 1, a failed check.
int usage() {
    std::fprintf(stderr, "usage: zavotel_random_input [--seed N] [--events N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    uint64_t seed =
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    long events = 100000;
    for (int i = 1; i < argc; ++i) {
        // Both options take a value, so a last argument standing alone is refused whatever it
        // says.
        if (i + 1 >= argc) return usage();
        char* end = nullptr;
        if (std::strcmp(argv[i], "--seed") == 0)
            seed = std::strtoull(argv[++i], &end, 10);
        else if (std::strcmp(argv[i], "--events") == 0)
            events = std::strtol(argv[++i], &end, 10);
        else
            return usage();
        // The number parsers leave end at the first character they did not use, so 12x is refused
        // rather than read as 12.
        if (!end || *end != '\0') return usage();
    }
    std::printf("seed %llu, %ld events\n", static_cast<unsigned long long>(seed), events);
    // Flushed before the run, so that the seed is already out if the run crashes.
    std::fflush(stdout);

    headless_reset();
    pool_set_budget(POOL_DEFAULT_BUDGET);
    reset_program_state();
    // The steady clock cannot be set back during the run, unlike the system clock that gives the
    // seed.
    const auto started = std::chrono::steady_clock::now();
    const RandomRunReport report = run_random_input(seed, events);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("%s\n", report.setting.c_str());
    // A run too short to measure shows 0 events/s instead of dividing by zero.
    std::printf("%ld events, %ld passes, %ld document checks, %ld restarts in %.2f s: %.0f "
                "events/s\n",
                report.events, report.passes, report.checks, report.restarts, seconds,
                seconds > 0 ? report.events / seconds : 0.0);
    std::printf("undos and redos checked against their steps: %ld\n", report.undo_checks);
    std::printf("files in the headless file system at the end: %zu\n",
                headless_file_paths().size());
    std::printf("largest counts seen: %d workspace records, %d objects, %d frames\n",
                report.most_records, report.most_objects, report.most_frames);
    // The report's fault text decides the exit status: empty gives 0, and anything else is printed
    // with the seed that repeats it.
    if (report.fault.empty()) {
        std::printf("every check held\n");
        return 0;
    }
    std::printf("FAULT with seed %llu: %s\n", static_cast<unsigned long long>(seed),
                report.fault.c_str());
    return 1;
}
