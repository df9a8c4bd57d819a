// The null host: the platform services for command-line tools that use the engine alone. There is
// no input, no sound and no screen; waits return at once. Files come from the POSIX services.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/port/engine_port.h"

void host_poll() {}
int host_read_key() {
    return 0;
}
void host_delay(int) {}
void host_tone(double, int) {}
void host_wait_retrace() {}
void host_hold_picture(int) {}
void host_present_frame(int) {}
void host_mouse_start() {}
void host_mouse_stop() {}
JoystickReading host_read_joystick() {
    return {100, 100, false, false};
}
void host_end_program(int status) {
    std::exit(status);
}
uint64_t host_clock_ms() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
int host_take_edit_request() {
    return HOST_EDIT_NONE;
}

void host_note(const char* text) {
    std::fprintf(stderr, "%s\n", text);
}
