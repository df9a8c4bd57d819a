// The headless host's engine part: the engine's port on a virtual clock. Scripted actions run when
// the clock reaches their time; polls advance the clock by one millisecond, waits by their length.
// The editor's part (keys, the window) is headless_window.cpp; this file links with the engine
// alone.
#include "hosts/headless/headless.h"

#include <algorithm>
#include <deque>
#include <string>

#include "engine/devices/pointer.h"
#include "hosts/common/frame_pacing.h"
#include "hosts/common/presentation.h"
#include "engine/port/engine_port.h"

namespace {

struct ScriptedAction {
    uint64_t at;
    uint64_t order;
    std::function<void()> action;
};

struct HeadlessState {
    uint64_t now = 0;
    uint64_t limit = 600000; // ten virtual minutes
    uint64_t next_order = 0;
    std::vector<ScriptedAction> script;
    std::deque<uint8_t> mouse_bytes;
    bool mouse_running = false;
    JoystickReading joystick{100, 100, false, false};
    std::vector<ToneRecord> tones;
    std::vector<DelayRecord> delays;
    int retrace_waits = 0;
    // Motion not yet sent because it did not fit into a signed byte.
    int carry_x = 0;
    int carry_y = 0;
    PresentationClock presentation;
    FramePacer pacer;
    std::vector<PresentedFrame> presented; // the first PRESENTED_KEPT of them
    uint64_t presented_count = 0;
    std::function<void()> when_idle;
    uint64_t last_feed = 0; // when a wait last fed the idle function
};

HeadlessState host;
// Installed by the editor's part when it is linked; constant-initialised, so that the part may
// install them before this file's other state is constructed.
HeadlessEditorHooks editor_hooks{};

// Runs every scripted action whose time has come, in time order, then hands the waiting mouse
// bytes to the receive handler.
void run_due_actions() {
    for (;;) {
        auto due = std::min_element(host.script.begin(), host.script.end(),
                                    [](const ScriptedAction& a, const ScriptedAction& b) {
                                        return a.at != b.at ? a.at < b.at : a.order < b.order;
                                    });
        if (due == host.script.end() || due->at > host.now) break;
        auto action = std::move(due->action);
        host.script.erase(due);
        action();
    }
    while (host.mouse_running && !host.mouse_bytes.empty()) {
        uint8_t byte = host.mouse_bytes.front();
        host.mouse_bytes.pop_front();
        mouse_receive_byte(byte);
    }
}

// While the program waits, the idle function is asked for input at a user's pace: a real host
// takes input during its waits as well as at its polls.
constexpr uint64_t WAIT_FEED_MS = 20;

// Moves the clock on by `ms`, running the scripted actions on the way. A poll has fed the idle
// function itself (`waiting` false); a wait feeds it every WAIT_FEED_MS.
void advance(uint64_t ms, bool waiting = true) {
    uint64_t end = host.now + ms;
    for (;;) {
        uint64_t next = end;
        for (const auto& a : host.script)
            next = std::min(next, std::max(a.at, host.now));
        const bool feeding = waiting && host.when_idle;
        if (feeding) next = std::min(next, std::max(host.last_feed + WAIT_FEED_MS, host.now));
        host.now = next;
        if (host.now > host.limit)
            throw HeadlessTimeout("virtual time passed " + std::to_string(host.limit) +
                                  " ms: the program waits for input the script never gives");
        if (feeding && host.now >= host.last_feed + WAIT_FEED_MS) {
            host.last_feed = host.now;
            if (host.mouse_bytes.empty()) host.when_idle();
        }
        run_due_actions();
        if (host.now >= end) break;
    }
}

int8_t take_signed_byte(int& motion) {
    int part = std::clamp(motion, -128, 127);
    motion -= part;
    return static_cast<int8_t>(part);
}

// Takes the screen for showing as a window host does. What is shown is the window's (the
// editor's part takes the memory and the adapter's state into the window's record of the picture
// shown); the engine part alone shows nothing.
void show_screen() {
    if (editor_hooks.shown != nullptr) editor_hooks.shown();
}

// A rest shows the picture as it stands at its start, and again at its end.
template <typename Wait> void rest(Wait wait) {
    show_screen();
    wait();
    show_screen();
    note_rest(host.presentation, host.now);
}

} // namespace

void headless_set_editor_hooks(const HeadlessEditorHooks& hooks) {
    editor_hooks = hooks;
}

void headless_reset() {
    host = HeadlessState{};
    headless_files_reset();
    if (editor_hooks.reset != nullptr) editor_hooks.reset();
}
uint64_t headless_now() {
    return host.now;
}
void headless_set_limit(uint64_t ms) {
    host.limit = ms;
}

void headless_after(uint64_t ms, std::function<void()> action) {
    host.script.push_back({host.now + ms, host.next_order++, std::move(action)});
}

void headless_when_idle(std::function<void()> feed) {
    host.when_idle = std::move(feed);
}

void headless_mouse_bytes(const std::vector<uint8_t>& bytes) {
    host.mouse_bytes.insert(host.mouse_bytes.end(), bytes.begin(), bytes.end());
}

void headless_mouse_packet(uint8_t buttons, int dx, int dy) {
    host.carry_x += dx;
    host.carry_y -= dy; // the mouse counts y upwards
    do {
        int8_t x1 = take_signed_byte(host.carry_x);
        int8_t y1 = take_signed_byte(host.carry_y);
        int8_t x2 = take_signed_byte(host.carry_x);
        int8_t y2 = take_signed_byte(host.carry_y);
        headless_mouse_bytes({buttons, static_cast<uint8_t>(x1), static_cast<uint8_t>(y1),
                              static_cast<uint8_t>(x2), static_cast<uint8_t>(y2)});
    } while (host.carry_x != 0 || host.carry_y != 0);
}

void headless_mouse_to(int x, int y, uint8_t buttons) {
    headless_mouse_packet(buttons, x - pointer.mouse_x, y - pointer.mouse_y);
}

void headless_joystick(int x, int y, bool button1, bool button2) {
    host.joystick = {x, y, button1, button2};
}

const std::vector<ToneRecord>& headless_tones() {
    return host.tones;
}
const std::vector<DelayRecord>& headless_delays() {
    return host.delays;
}
const std::vector<PresentedFrame>& headless_presented_frames() {
    return host.presented;
}
uint64_t headless_presented_count() {
    return host.presented_count;
}
int headless_retrace_waits() {
    return host.retrace_waits;
}
bool headless_mouse_running() {
    return host.mouse_running;
}

// The platform services.

void host_poll() {
    if (host.when_idle && host.mouse_bytes.empty()) host.when_idle();
    advance(1, false);
    if (poll_may_show(host.presentation, host.now)) show_screen();
}

void host_delay(int ms) {
    host.delays.push_back({ms, host.now});
    rest([ms] { advance(static_cast<uint64_t>(std::max(ms, 0))); });
}

void host_tone(double hz, int ms) {
    host.tones.push_back({hz, ms, host.now});
    rest([ms] { advance(static_cast<uint64_t>(std::max(ms, 0))); });
}

void host_wait_retrace() {
    ++host.retrace_waits;
    // The next tick of a 60 Hz display.
    uint64_t period_us = 16667;
    uint64_t now_us = host.now * 1000;
    uint64_t next_us = (now_us / period_us + 1) * period_us;
    rest([&] { advance((next_us + 999) / 1000 - host.now); });
}

void host_present_frame(int period_ms) {
    const auto deadline =
        static_cast<uint64_t>(frame_deadline(host.pacer, static_cast<double>(host.now), period_ms));
    host.presented_count++;
    const bool kept = host.presented.size() < HEADLESS_PRESENTED_KEPT;
    if (kept) host.presented.push_back({host.now, host.now, screen});
    rest([deadline] {
        if (deadline > host.now) advance(deadline - host.now);
    });
    if (kept) host.presented.back().until = host.now;
    note_frame_end(host.pacer, static_cast<double>(host.now));
}

void headless_hold(int ms, const std::function<bool()>& key_waiting) {
    // A hold ends early when a key or a button change arrives, as on a real host; motion alone
    // does not end it.
    const uint64_t end = host.now + static_cast<uint64_t>(std::max(ms, 0));
    const uint8_t buttons = pointer.button_state;
    const JoystickReading stick = host.joystick;
    const auto changed = [&] {
        return key_waiting() || pointer.button_state != buttons ||
               host.joystick.button1 != stick.button1 || host.joystick.button2 != stick.button2;
    };
    rest([&] {
        while (host.now < end && !changed())
            advance(1);
    });
}

void host_mouse_start() {
    host.mouse_running = true;
}
void host_mouse_stop() {
    host.mouse_running = false;
}

JoystickReading host_read_joystick() {
    return host.joystick;
}
