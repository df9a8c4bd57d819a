// Input in the browser: the page's events are taken in here and handed to the program in order.
// The captured pointer's motion becomes the serial mouse's five-byte packets, keys arrive as the
// characters web_library.js made of them. Every poll of the program lands in host_poll, which
// also keeps the picture current, gives the browser its turn and lets an idle program sleep.
#include <cmath>
#include <deque>

#include "engine/devices/pointer.h"
#include "hosts/common/mouse_feed.h"
#include "engine/port/engine_port.h"
#include "editor/port/editor_port.h"
#include "hosts/web/web_host.h"

namespace {

// A busy program gives the browser its turn at least this often, so that the page answers and
// the picture reaches the screen.
constexpr double LONGEST_TURN_MS = 12.0;
constexpr std::size_t KEY_QUEUE_LIMIT = 256;

std::deque<WebEvent> events;
std::deque<int> keys;

bool captured = false;
MouseFeed mouse; // the buttons and motion as the program's mouse sends them
double last_activity_ms = 0.0;
double last_turn_ms = 0.0;

// The pointer was captured or let go (Escape, another window): buttons the program saw down
// are let go.
void set_capture(bool on) {
    if (!on && mouse.buttons != 0) {
        mouse.buttons = 0;
        mouse_send_buttons(mouse, host_now_ms());
    }
    captured = on;
    mouse.motion_x = mouse.motion_y = 0.0;
}

bool mouse_button(int bit, bool down) {
    if (!captured || down == ((mouse.buttons & bit) != 0)) return false;
    mouse.buttons = static_cast<uint8_t>(down ? (mouse.buttons | bit) : (mouse.buttons & ~bit));
    mouse_send_buttons(mouse, host_now_ms());
    return true;
}

// One logical unit takes as many page pixels as a logical pixel is wide (320 across the picture)
// or tall (200 down it), so the arrow follows the hand at 100%.
void mouse_motion(int x256, int y256) {
    if (!captured) return;
    double width = 1.0;
    double height = 1.0;
    video_picture_size(&width, &height);
    mouse.motion_x += x256 / 256.0 * 320.0 / width;
    mouse.motion_y += y256 / 256.0 * 200.0 / height;
}

// Events that need no ordering against the program's input are handled as they come in.
// The latest undo or redo asked for, until the main loop takes it.
int edit_request = HOST_EDIT_NONE;

bool handle_at_once(const WebEvent& e) {
    switch (e.type) {
    case WEB_INVALIDATE:
        video_invalidate();
        return true;
    case WEB_SCREENSHOT:
        video_save_screenshot();
        return true;
    case WEB_EDIT:
        edit_request = e.a;
        return true;
    default:
        return false;
    }
}

// Gives the program one queued event; true when a key or a button change reached it.
bool handle(const WebEvent& e) {
    switch (e.type) {
    case WEB_KEY:
        if (keys.size() >= KEY_QUEUE_LIMIT) return false;
        keys.push_back(e.a);
        return true;
    case WEB_BUTTON:
        return mouse_button(e.a, e.b != 0);
    case WEB_MOTION:
        mouse_motion(e.a, e.b);
        return false;
    case WEB_CAPTURE:
        set_capture(e.a != 0);
        return false;
    default:
        return false;
    }
}

void take_in() {
    WebEvent e{};
    while (web_js_take_event(&e.type)) {
        last_activity_ms = host_now_ms();
        if (!handle_at_once(e)) events.push_back(e);
    }
}

// Gives the program the queued events in order, stopping at a button change that must wait for
// the previous one to be seen.
bool hand_over() {
    bool reached = false;
    while (!events.empty()) {
        if (events.front().type == WEB_BUTTON && mouse_holding_buttons(mouse, host_now_ms())) break;
        const WebEvent next = events.front();
        events.pop_front();
        reached = handle(next) || reached;
    }
    mouse_flush_motion(mouse);
    return reached;
}

void sleep_for(int ms) {
    web_js_sleep(ms);
    last_turn_ms = host_now_ms();
}

} // namespace

bool input_pump() {
    take_in();
    return hand_over();
}

bool input_wait(int ms) {
    sleep_for(ms);
    return input_pump();
}

bool input_pending() {
    return !events.empty();
}

void host_poll() {
    static double last_return_ms = 0.0;
    static bool last_poll_idle = false;
    const double start = host_now_ms();
    // A program that worked for a while since its last poll is busy, not waiting for input.
    const bool spinning = start - last_return_ms < 2.0;
    const double activity_before = last_activity_ms;
    mouse_count_poll(mouse);
    if (spinning && last_poll_idle && !input_pending() && !video_dirty()) {
        // Idle: sleep until input. Any event ends the sleep at once, so the length only sets how
        // often an idle program wakes: 1 ms at first, 10 ms after 100 ms, 1 s after 2 s.
        const double quiet = start - last_activity_ms;
        input_wait(quiet < 100.0 ? 1 : (quiet < 2000.0 ? 10 : 1000));
    } else {
        if (start - last_turn_ms > LONGEST_TURN_MS) sleep_for(0);
        input_pump();
    }
    if (poll_may_show()) video_present(false);
    last_poll_idle =
        spinning && last_activity_ms == activity_before && !input_pending() && !video_dirty();
    last_return_ms = host_now_ms();
}

int host_read_key() {
    if (keys.empty()) return 0;
    const int c = keys.front();
    keys.pop_front();
    return c;
}

void host_mouse_start() {
    mouse.running = true;
    mouse.motion_x = mouse.motion_y = 0.0;
}

void host_mouse_stop() {
    mouse.running = false;
}

// No joystick in the browser: the stick rests in the middle.
JoystickReading host_read_joystick() {
    return JoystickReading{157, 95, false, false};
}

int host_take_edit_request() {
    const int request = edit_request;
    edit_request = HOST_EDIT_NONE;
    return request;
}

uint64_t host_clock_ms() {
    return static_cast<uint64_t>(host_now_ms());
}
