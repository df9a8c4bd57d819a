// The program's waits in the browser: delays, tones, the display refresh and held pictures. Each
// sleeps through the browser (so the page answers meanwhile) and keeps taking input in and the
// picture current.
#include <cmath>

#include "hosts/common/frame_pacing.h"
#include "hosts/common/presentation.h"
#include "engine/port/engine_port.h"
#include "editor/port/editor_port.h"
#include "hosts/web/web_host.h"

namespace {

constexpr double REFRESH_MS = 1000.0 / 60.0;
constexpr double LONGEST_SLEEP_MS = 10.0;
constexpr double HIGHEST_AUDIBLE_HZ = 20000.0;

PresentationClock presentation;
FramePacer pacer;

void end_rest() {
    note_rest(presentation, static_cast<uint64_t>(host_now_ms()));
}

// Waits until the host clock reaches `deadline_ms`. With `stop_on_input`, returns true as soon as
// a key or a button change reached the program.
bool wait_until(double deadline_ms, bool stop_on_input) {
    for (;;) {
        const bool reached = input_pump();
        video_present(false);
        if (reached && stop_on_input) return true;
        const double left = deadline_ms - host_now_ms();
        if (left < 0.5) return false;
        double sleep = left < LONGEST_SLEEP_MS ? left : LONGEST_SLEEP_MS;
        // A deferred picture or a held button change needs another look soon.
        if ((video_dirty() || input_pending()) && sleep > 1.0) sleep = 1.0;
        if (input_wait(static_cast<int>(sleep)) && stop_on_input) {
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
    if (ms <= 0) return;
    video_present(true);
    wait_until(host_now_ms() + ms, false);
    end_rest();
}

void host_tone(double hz, int ms) {
    if (ms <= 0) return;
    const double start = host_now_ms();
    if (hz > 0.0 && hz <= HIGHEST_AUDIBLE_HZ) web_js_tone(hz, ms);
    video_present(true);
    wait_until(start + ms, false);
    end_rest();
}

void host_wait_retrace() {
    const double now = host_now_ms();
    const double next_tick = (std::floor(now / REFRESH_MS) + 1.0) * REFRESH_MS;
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
