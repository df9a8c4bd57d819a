/*
 * Runs the program's waits on the window host's clock. The rests share one loop, `wait_until`,
 * which takes in input, shows the screen if it changed and sleeps until the deadline. A rest that
 * runs ends in `end_rest`, whose time stamp `wait_poll_may_show` reads to keep polls from showing
 * a half-drawn picture soon after.
 */
#include "hosts/common/wait_loop.h"

#include <cmath>
#include <cstdint>

#include "engine/port/engine_port.h"
#include "hosts/common/frame_pacing.h"
#include "hosts/common/presentation.h"

namespace {

constexpr double REFRESH_MS = 1000.0 / 60.0; // the display's refresh the program waits for

struct WaitState {
    PresentationClock presentation;
    FramePacer pacer;
};

WaitState waits;

void end_rest() {
    note_rest(waits.presentation, static_cast<uint64_t>(wait_host_now_ms()));
}

// Waits until the host clock reaches `deadline_ms`. With `stop_on_input`, returns true as soon as
// a key or a button change reached the program.
bool wait_until(double deadline_ms, bool stop_on_input) {
    for (;;) {
        const bool reached = wait_host_pump();
        wait_host_present(false);
        if (reached && stop_on_input) return true;
        // Less than half a millisecond left counts as reached: with a deadline of 100, a clock at
        // 99.6 ends the wait.
        if (deadline_ms - wait_host_now_ms() < 0.5) return false;
        if (wait_host_sleep(deadline_ms) && stop_on_input) {
            wait_host_present(false);
            return true;
        }
    }
}

} // namespace

bool wait_poll_may_show() {
    return poll_may_show(waits.presentation, static_cast<uint64_t>(wait_host_now_ms()));
}

void host_delay(int ms) {
    if (ms <= 0) return;
    wait_host_present(true);
    wait_until(wait_host_now_ms() + ms, false);
    end_rest();
}

void host_tone(double hz, int ms) {
    if (ms <= 0) return;
    // Taken before the tone starts, so the time spent on starting and showing counts towards `ms`.
    const double start = wait_host_now_ms();
    wait_host_start_tone(hz, ms);
    wait_host_present(true);
    wait_until(start + ms, false);
    end_rest();
}

void host_wait_retrace() {
    const double now = wait_host_now_ms();
    // At 20 ms, 1.2 periods have passed, so the next tick is 2 periods, about 33.3 ms.
    const double next_tick = (std::floor(now / REFRESH_MS) + 1.0) * REFRESH_MS;
    wait_until(next_tick, false);
    wait_host_present(true);
    end_rest();
}

void wait_hold_picture(int ms) {
    wait_host_present(true);
    if (ms > 0) wait_until(wait_host_now_ms() + ms, true);
    end_rest();
}

void host_present_frame(int period_ms) {
    const double deadline = frame_deadline(waits.pacer, wait_host_now_ms(), period_ms);
    wait_host_present(true);
    wait_until(deadline, false);
    note_frame_end(waits.pacer, wait_host_now_ms());
    end_rest();
}
