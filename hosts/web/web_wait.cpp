// What the shared waits (hosts/common/wait_loop.cpp) ask of the browser: each sleep goes through
// the browser (so the page answers meanwhile), at most 10 ms at a time, only 1 ms while a held
// button change needs another look soon, and only until a deferred picture is due.
#include <cmath>

#include "editor/port/editor_port.h"
#include "editor/window/window_picture.h"
#include "hosts/common/wait_loop.h"
#include "hosts/web/web_host.h"

namespace {
constexpr double LONGEST_SLEEP_MS = 10.0;
constexpr double HIGHEST_AUDIBLE_HZ = 20000.0;
} // namespace

double wait_host_now_ms() {
    return host_now_ms();
}

bool wait_host_pump() {
    return input_pump();
}

bool wait_host_sleep(double deadline_ms) {
    const double left = deadline_ms - host_now_ms();
    double sleep = left < LONGEST_SLEEP_MS ? left : LONGEST_SLEEP_MS;
    if (input_pending() && sleep > 1.0) sleep = 1.0;
    // A deferred picture (or a note to take down) wakes the sleep when it is due.
    const double due = window_picture_due_ms() - host_now_ms();
    if (due < sleep) sleep = due > 0.0 ? std::ceil(due) : 0.0;
    return input_wait(static_cast<int>(sleep));
}

void wait_host_present(bool force) {
    video_present(force);
}

void wait_host_start_tone(double hz, int ms) {
    if (hz > 0.0 && hz <= HIGHEST_AUDIBLE_HZ) web_js_tone(hz, ms);
}

void host_hold_picture(int ms) {
    wait_hold_picture(ms);
}
