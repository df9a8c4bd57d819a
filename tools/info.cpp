// zavotel-info: prints what an animation file holds: its frames, each frame's objects with their
// record counts and fill colours, and what Recall would leave out of a damaged file. It uses the
// engine alone, on the null host.
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/host.h"
#include "storage/animation_file.h"

void report_failure(const char* message) {
    std::fprintf(stderr, "zavotel-info: %s\n", message);
}

namespace {

const char USAGE[] = "usage: zavotel-info FILE.zvt\n"
                     "Prints the frames, objects and record counts of an animation file.\n";

// The whole file, or false when it cannot be opened or read.
bool read_whole_file(const char* path, std::vector<uint8_t>& bytes) {
    const int file = host_file_open_read(path);
    if (file < 0) return false;
    uint8_t buffer[65536];
    long n;
    while ((n = host_file_read(file, buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    host_file_close(file);
    return n == 0;
}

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
    if (!read_whole_file(argv[1], bytes)) {
        std::fprintf(stderr, "zavotel-info: cannot read %s\n", argv[1]);
        return 1;
    }
    const AnimationSummary summary = summarize_animation(bytes.data(), bytes.size());
    std::printf("%s\n%s", argv[1], summary_text(summary).c_str());
    return 0;
}
