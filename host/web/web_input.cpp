// Input in the browser: the page's events are taken in here and handed to the program in order.
// The captured pointer's motion becomes the serial mouse's five-byte packets, keys arrive as the
// characters web_library.js made of them. Every poll of the program lands in host_poll, which
// also keeps the picture current, gives the browser its turn and lets an idle program sleep.
#include <cmath>
#include <deque>

#include "devices/pointer.h"
#include "host/common/mouse_packet.h"
#include "host/host.h"
#include "host/web/web_host.h"

namespace {

// A button change stays the packet's last word for at least this long and this many of the
// program's polls, so that a quick click is seen pressed and released.
constexpr double BUTTON_HOLD_MS = 25.0;
constexpr int BUTTON_HOLD_POLLS = 2;
// A busy program gives the browser its turn at least this often, so that the page answers and
// the picture reaches the screen.
constexpr double LONGEST_TURN_MS = 12.0;
constexpr std::size_t KEY_QUEUE_LIMIT = 256;

std::deque<WebEvent> events;
std::deque<int> keys;

bool mouse_running = false;
bool captured = false;
uint8_t buttons_down = 0;
double motion_x = 0.0; // logical units not yet sent, x to the right
double motion_y = 0.0; // and y downwards
double hold_until_ms = 0.0;
int polls_since_change = BUTTON_HOLD_POLLS;
double last_activity_ms = 0.0;
double last_turn_ms = 0.0;

void send_packet(int dx, int dy, int* sent_x, int* sent_y) {
    const MousePacket packet = mouse_packet(buttons_down, dx, dy);
    *sent_x = packet.sent_x;
    *sent_y = packet.sent_y;
    if (!mouse_running) return;
    for (uint8_t byte : packet.bytes)
        mouse_receive_byte(byte);
}

// Sends the whole units of motion gathered so far; fractions wait for the next packet.
void flush_motion() {
    for (;;) {
        const int dx = static_cast<int>(std::trunc(motion_x));
        const int dy = static_cast<int>(std::trunc(motion_y));
        if (dx == 0 && dy == 0) return;
        int sent_x = 0;
        int sent_y = 0;
        send_packet(dx, dy, &sent_x, &sent_y);
        motion_x -= sent_x;
        motion_y -= sent_y;
    }
}

void send_buttons() {
    flush_motion();
    int unused_x = 0;
    int unused_y = 0;
    send_packet(0, 0, &unused_x, &unused_y);
    hold_until_ms = host_now_ms() + BUTTON_HOLD_MS;
    polls_since_change = 0;
}

bool holding_buttons() {
    return polls_since_change < BUTTON_HOLD_POLLS || host_now_ms() < hold_until_ms;
}

// The pointer was captured or let go (Escape, another window): buttons the program saw down
// are let go.
void set_capture(bool on) {
    if (!on && buttons_down != 0) {
        buttons_down = 0;
        send_buttons();
    }
    captured = on;
    motion_x = motion_y = 0.0;
}

bool mouse_button(int bit, bool down) {
    if (!captured || down == ((buttons_down & bit) != 0)) return false;
    buttons_down = static_cast<uint8_t>(down ? (buttons_down | bit) : (buttons_down & ~bit));
    send_buttons();
    return true;
}

// One logical unit takes as many page pixels as a logical pixel is wide (320 across the picture)
// or tall (200 down it), so the arrow follows the hand at 100%.
void mouse_motion(int x256, int y256) {
    if (!captured) return;
    double width = 1.0;
    double height = 1.0;
    video_picture_size(&width, &height);
    motion_x += x256 / 256.0 * 320.0 / width;
    motion_y += y256 / 256.0 * 200.0 / height;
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
        if (events.front().type == WEB_BUTTON && holding_buttons()) break;
        const WebEvent next = events.front();
        events.pop_front();
        reached = handle(next) || reached;
    }
    flush_motion();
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
    if (polls_since_change < BUTTON_HOLD_POLLS) ++polls_since_change;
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
    mouse_running = true;
    motion_x = motion_y = 0.0;
}

void host_mouse_stop() {
    mouse_running = false;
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
