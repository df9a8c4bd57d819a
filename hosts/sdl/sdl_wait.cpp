// The program's waits in real time: delays, tones, the display refresh and held pictures. While
// one runs, input keeps arriving and the picture stays current, as the mouse's bytes kept arriving
// while the old program busy-waited.
#include <cmath>

#include "hosts/common/frame_pacing.h"
#include "hosts/common/idle_wait.h"
#include "hosts/common/presentation.h"
#include "engine/port/engine_port.h"
#include "editor/port/editor_port.h"
#include "hosts/sdl/sdl_host.h"

namespace {

constexpr double REFRESH_MS = 1000.0 / 60.0;

PresentationClock presentation;
FramePacer pacer;

void end_rest() {
    note_rest(presentation, static_cast<uint64_t>(host_now_ms()));
}

// Waits until the host clock reaches `deadline_ms`. With `stop_on_input`, returns true as soon as
// a key or a button change reached the program.
bool wait_until(double deadline_ms, bool stop_on_input) {
    for (;;) {
        bool reached = input_pump();
        video_present(false);
        if (reached && stop_on_input) {
            return true;
        }
        double left = deadline_ms - host_now_ms();
        if (left < 0.5) {
            return false;
        }
        // Input ends the sleep at once; otherwise it lasts until the deadline or until a deferred
        // picture, a title note or a held button change is due.
        reached = input_wait(
            sleep_until_due_ms(host_now_ms(), {deadline_ms, video_due_ms(), input_due_ms()}));
        if (reached && stop_on_input) {
            video_present(false);
            return true;
        }
    }
}

} // namespace

bool poll_may_show() {
    return poll_may_show(presentation, static_cast<uint64_t>(host_now_ms()));
}

void host_delay(int ms) {
    if (ms <= 0) {
        return;
    }
    video_present(true);
    wait_until(host_now_ms() + ms, false);
    end_rest();
}

void host_tone(double hz, int ms) {
    if (ms <= 0) {
        return;
    }
    double start = host_now_ms();
    audio_start_tone(hz, ms);
    video_present(true);
    wait_until(start + ms, false);
    end_rest();
}

void host_wait_retrace() {
    double now = host_now_ms();
    double next_tick = (std::floor(now / REFRESH_MS) + 1.0) * REFRESH_MS;
    wait_until(next_tick, false);
    video_present(true);
    end_rest();
}

void host_hold_picture(int ms) {
    video_present(true);
    if (ms > 0) wait_until(host_now_ms() + ms, true);
    end_rest();
}

void host_present_frame(int period_ms) {
    const double deadline = frame_deadline(pacer, host_now_ms(), period_ms);
    video_present(true);
    wait_until(deadline, false);
    note_frame_end(pacer, host_now_ms());
    end_rest();
}
