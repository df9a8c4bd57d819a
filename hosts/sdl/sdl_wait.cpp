// What the shared waits (hosts/common/wait_loop.cpp) ask of this host: its clock, its input, the
// window's picture and the speaker. An SDL wait ends at once when an event arrives; otherwise it
// lasts until the deadline or until a deferred picture, a title note or a held button change is
// due.
#include "editor/port/editor_port.h"
#include "hosts/common/idle_wait.h"
#include "hosts/common/wait_loop.h"
#include "hosts/sdl/sdl_host.h"

double wait_host_now_ms() {
    return host_now_ms();
}

bool wait_host_pump() {
    return input_pump();
}

bool wait_host_sleep(double deadline_ms) {
    return input_wait(
        sleep_until_due_ms(host_now_ms(), {deadline_ms, video_due_ms(), input_due_ms()}));
}

void wait_host_present(bool force) {
    video_present(force);
}

void wait_host_start_tone(double hz, int ms) {
    audio_start_tone(hz, ms);
}

void host_hold_picture(int ms) {
    wait_hold_picture(ms);
}
