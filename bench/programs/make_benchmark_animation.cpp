// zavotel-bench-animation: writes the renderer's benchmark animation to the file given.
#include <cstdio>

#include "bench/benchmark_animation.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: zavotel-bench-animation FILE.zvt\n", stderr);
        return 2;
    }
    const std::vector<uint8_t> bytes = benchmark_animation_file();
    std::FILE* file = std::fopen(argv[1], "wb");
    const bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes before the test of written, so a short write still closes the file. Its own
    // result counts too: buffered bytes may fail to reach the file only when they are flushed
    // here.
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "zavotel-bench-animation: %s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
