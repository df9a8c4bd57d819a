// zavotel-info: prints what an animation file holds: its frames, each frame's objects with their
// record counts and fill colours, and what Recall would leave out of a damaged file. It uses the
// engine alone, on the null host.
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/storage/animation_file.h"
#include "engine/storage/file_io.h"

void report_failure(const char* message) {
    std::fprintf(stderr, "zavotel-info: %s\n", message);
}

namespace {

const char HELP[] = "Usage: zavotel-info FILE.zvt\n"
                    "Prints the frames, objects and record counts of an animation file.\n"
                    "\n"
                    "Options:\n"
                    "  -h, --help  print this help and exit\n"
                    "  --version   print the version and exit\n"
                    "\n"
                    "Report bugs at " ZAVOTEL_HOMEPAGE "\n";

// A usage error: the reason and where to read the options, as the other programs put it.
int usage_error(const std::string& reason) {
    std::fprintf(stderr, "zavotel-info: %s\nRun with --help for more information.\n",
                 reason.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(HELP, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("zavotel-info " ZAVOTEL_VERSION);
        return 0;
    }
    if (argc != 2) return usage_error("needs one animation file");
    // A file whose name begins with '-' is named as ./-name.
    if (argv[1][0] == '-') return usage_error(std::string("unknown option ") + argv[1]);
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
