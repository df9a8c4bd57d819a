// zavotel-info: prints what an animation file holds.
#include <cstdio>

#include "host/host.h"

void report_failure(const char* message) {
    std::fprintf(stderr, "zavotel-info: %s\n", message);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zavotel-info FILE.zvt\n");
        return 2;
    }
    const int file = host_file_open_read(argv[1]);
    if (file < 0) {
        std::fprintf(stderr, "zavotel-info: cannot open %s\n", argv[1]);
        return 1;
    }
    long total = 0;
    char buffer[4096];
    for (long n; (n = host_file_read(file, buffer, sizeof buffer)) > 0;)
        total += n;
    host_file_close(file);
    std::printf("%s: %ld bytes\n", argv[1], total);
    return 0;
}
