// The null host: the engine's port for programs that never wait and take no input: the
// command-line tools on the engine alone, and the tests that run the editor on scripted keys over
// the real file system. There is no input, no sound and no screen; waits return at once. Files
// come from the POSIX services.
#include "engine/port/engine_port.h"

void host_poll() {}
void host_delay(int) {}
void host_tone(double, int) {}
void host_wait_retrace() {}
void host_present_frame(int) {}
void host_mouse_start() {}
void host_mouse_stop() {}
JoystickReading host_read_joystick() {
    return {100, 100, false, false};
}
