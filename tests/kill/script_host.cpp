/*
 * Implements host functions for scripted runs: keys come one at a time from a stored string, and
 * running out of them ends the process.
 */
#include "tests/kill/script_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/port/editor_port.h"

namespace {
std::string typed; // the keys still to be read
std::size_t typed_at = 0;
} // namespace

void script_keys(const char* keys) {
    typed = keys;
    typed_at = 0;
}

int host_read_key() {
    if (typed_at >= typed.size()) host_end_program(3);
    // The cast keeps bytes above 127 from becoming negative key codes.
    return static_cast<unsigned char>(typed[typed_at++]);
}
void host_hold_picture(int) {}
void host_end_program(int status) {
    // _Exit does not flush stdio buffers, so printed results would be lost without this.
    std::fflush(stdout);
    std::_Exit(status);
}
uint64_t host_clock_ms() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
void host_note(const char* text) {
    std::fprintf(stderr, "%s\n", text);
}
