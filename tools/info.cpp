// zavotel-info: prints what an animation file holds: its frames, each frame's objects with their
// record counts and fill colours, and what Recall would leave out of a damaged file. It uses the
// engine alone, on the null host.
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/storage/animation_file.h"
#include "engine/storage/file_io.h"

void report_failure(const char* message) {
    std::fprintf(stderr, "zavotel-info: %s\n", message);
}

namespace {

const char USAGE[] = "usage: zavotel-info FILE.zvt\n"
                     "Prints the frames, objects and record counts of an animation file.\n";

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::vector<uint8_t> bytes;
    FileFailure failure;
    if (file_read_whole(argv[1], std::numeric_limits<std::size_t>::max(), bytes, failure) != 0) {
        std::fprintf(stderr, "zavotel-info: cannot read %s (%s)\n", argv[1], failure.reason);
        return 1;
    }
    const AnimationSummary summary = summarize_animation(bytes.data(), bytes.size());
    std::printf("%s\n%s", argv[1], summary_text(summary).c_str());
    return 0;
}
