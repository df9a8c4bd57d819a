// Input in the browser: the page's events are taken in here and handed to the program in order.
// The captured pointer's motion becomes the serial mouse's five-byte packets; without the capture
// (before it, after it was let go or refused, a touch, a pen) the pointer's place on the picture
// becomes the motion that takes the mouse there. A key arrives as the window layer's key and the
// character web_library.js made of it, and goes to window_key first; a character the program
// cannot take sounds the program's beep for a key it does not know.
// Every poll of the program lands in host_poll, which also keeps the picture current, gives the
// browser its turn and lets an idle program sleep.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

#include "editor/files/recovery.h"
#include "editor/port/editor_port.h"
#include "editor/window/window.h"
#include "editor/window/window_picture.h"
#include "engine/devices/speaker.h"
#include "engine/port/engine_port.h"
#include "hosts/common/idle_poll.h"
#include "hosts/common/idle_wait.h"
#include "hosts/common/mouse_feed.h"
#include "hosts/common/wait_loop.h"
#include "hosts/web/web_host.h"

namespace {

// A busy program gives the browser its turn at least this often, so that the page answers and
// the picture reaches the screen.
constexpr double LONGEST_TURN_MS = 12.0;
constexpr std::size_t KEY_QUEUE_LIMIT = 256;
constexpr double POSITION_UNITS = 65536.0; // a WEB_POSITION value across the whole picture
// An idle program that had no input for this long sleeps until something is due.
constexpr double QUIET_MS = 2000.0;
// The longest such sleep: every event and every due time the host knows ends it sooner, so this
// only bounds what a wake that nothing announced would cost.
constexpr double IDLE_LONGEST_MS = 30000.0;

struct InputState {
    // Events in arrival order that the program has not been given yet, and its keys.
    std::deque<WebEvent> events;
    std::deque<int> keys;
    bool captured = false;
    bool absolute = false;         // the browser refused the capture
    MouseFeed mouse;               // the buttons and motion as the program's mouse sends them
    uint8_t buttons_swallowed = 0; // the click that closed the help card: its release is dropped
    double last_turn_ms = 0.0;     // when the browser last had its turn
    IdlePoll idle;                 // whether the program's polls find it idle
};

InputState input;

// The pointer was captured, let go (Escape, another window) or refused: buttons the program saw
// down are let go.
void set_capture(int state) {
    const bool on = state == 1;
    if (!on && input.mouse.buttons != 0) {
        input.mouse.buttons = 0;
        mouse_send_buttons(input.mouse, host_now_ms());
    }
    input.captured = on;
    if (state == 2) input.absolute = true;
    input.mouse.motion_x = input.mouse.motion_y = 0.0;
}

// The page gives only the buttons the program is to see: those of the captured pointer, and
// without the capture those pressed on the picture (after a refusal) and touches.
bool mouse_button(int bit, bool down) {
    if (!down && (input.buttons_swallowed & bit)) {
        input.buttons_swallowed = static_cast<uint8_t>(input.buttons_swallowed & ~bit);
        return false;
    }
    // A click on the help card closes it and goes no further; its release is dropped too.
    if (down && window_button()) {
        input.buttons_swallowed = static_cast<uint8_t>(input.buttons_swallowed | bit);
        return false;
    }
    if (down == ((input.mouse.buttons & bit) != 0)) return false;
    input.mouse.buttons =
        static_cast<uint8_t>(down ? (input.mouse.buttons | bit) : (input.mouse.buttons & ~bit));
    mouse_send_buttons(input.mouse, host_now_ms());
    return true;
}

// One logical unit takes as many page pixels as a logical pixel is wide (320 across the picture)
// or tall (200 down it), so the arrow follows the hand at 100%.
void mouse_motion(int x256, int y256) {
    if (!input.captured) return;
    double width = 1.0;
    double height = 1.0;
    video_picture_size(&width, &height);
    input.mouse.motion_x += x256 / 256.0 * 320.0 / width;
    input.mouse.motion_y += y256 / 256.0 * 200.0 / height;
}

void mouse_position(int x, int y) {
    mouse_move_to(input.mouse, mouse_place_on_picture(x / POSITION_UNITS, y / POSITION_UNITS));
}

// Events that need no ordering against the program's input are handled as they come in.
// The bytes of a file of the in-browser file system, "" when it cannot be read.
std::string file_text(const char* path) {
    std::string bytes;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return bytes;
    char part[65536];
    std::size_t n = 0;
    while ((n = std::fread(part, 1, sizeof part, file)) > 0)
        bytes.append(part, n);
    std::fclose(file);
    return bytes;
}

// A picture dropped on the page, decoded by the browser: its pixels to the window as the tracing
// picture, or the reason it could not be decoded to the window's note.
void take_trace_picture(int width, int height) {
    if (width <= 0) {
        const std::string text = file_text(WEB_TRACE_FAILURE);
        const std::size_t line = text.find('\n');
        const std::string name = text.substr(0, line);
        const std::string reason = line == std::string::npos ? "" : text.substr(line + 1);
        window_trace_unreadable(name.c_str(), reason.c_str());
    } else {
        const std::string pixels = file_text(WEB_TRACE_PICTURE);
        if (pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
            window_set_trace(width, height, reinterpret_cast<const uint8_t*>(pixels.data()));
        else
            window_trace_unreadable("the dropped picture", "its pixels did not arrive whole");
    }
    std::remove(WEB_TRACE_PICTURE);
    std::remove(WEB_TRACE_FAILURE);
}

bool handle_at_once(const WebEvent& e) {
    if (panel_event(e)) return true;
    switch (e.type) {
    case WEB_INVALIDATE:
        video_invalidate();
        return true;
    case WEB_RECOVERY_COPY:
        recovery_write_now();
        return true;
    case WEB_TRACE:
        take_trace_picture(e.a, e.b);
        return true;
    default:
        return false;
    }
}

// A key: the window's first, then its character (if it has one) the program's.
bool key_press(int character, int key_and_modifiers) {
    const auto key = static_cast<WindowKey>(key_and_modifiers & 0xFFFF);
    const auto modifiers = static_cast<unsigned>(key_and_modifiers >> 16);
    if (window_key(key, modifiers)) return false;
    if (character < 0) {
        // The tone alone: the program, which never sees the key, goes on at once.
        web_js_tone(TONE_UNKNOWN_KEY.frequency, TONE_UNKNOWN_KEY.milliseconds());
        return false;
    }
    if (character == 0 || input.keys.size() >= KEY_QUEUE_LIMIT) return false;
    input.keys.push_back(character);
    return true;
}

// Gives the program one queued event; true when a key or a button change reached it.
bool handle(const WebEvent& e) {
    switch (e.type) {
    case WEB_KEY:
        return key_press(e.a, e.b);
    case WEB_BUTTON:
        return mouse_button(e.a, e.b != 0);
    case WEB_MOTION:
        mouse_motion(e.a, e.b);
        return false;
    case WEB_POSITION:
        mouse_position(e.a, e.b);
        return false;
    case WEB_CAPTURE:
        set_capture(e.a);
        video_update_title();
        return false;
    default:
        return false;
    }
}

void take_in() {
    WebEvent e{};
    while (web_js_take_event(&e.type)) {
        input.idle.last_activity_ms = host_now_ms();
        if (!handle_at_once(e)) input.events.push_back(e);
    }
}

// Gives the program the queued events in order, stopping at a button change that must wait for
// the previous one to be seen.
bool hand_over() {
    bool reached = false;
    while (!input.events.empty()) {
        if (input.events.front().type == WEB_BUTTON &&
            mouse_holding_buttons(input.mouse, host_now_ms()))
            break;
        const WebEvent next = input.events.front();
        input.events.pop_front();
        reached = handle(next) || reached;
    }
    mouse_flush_motion(input.mouse);
    return reached;
}

void sleep_for(int ms) {
    web_js_sleep(ms);
    input.last_turn_ms = host_now_ms();
}

} // namespace

bool input_pump() {
    take_in();
    video_tick();
    return hand_over();
}

bool input_wait(int ms) {
    sleep_for(ms);
    return input_pump();
}

bool input_pending() {
    return !input.events.empty();
}

bool input_captured() {
    return input.captured;
}

bool input_absolute() {
    return input.absolute;
}

void host_window_release_pointer() {
    web_js_release_pointer();
}

namespace {

// Whether the program may not sleep at its poll: input is held back, the picture is to be shown,
// or the export has pictures for the page that no event will ask for.
bool busy() {
    return input_pending() || window_picture_dirty() || export_wants_turn();
}

} // namespace

void host_poll() {
    const double start = host_now_ms();
    mouse_count_poll(input.mouse);
    if (idle_poll_begin(input.idle, start, busy())) {
        // Idle: sleep until input, which ends the sleep at once. Soon after input the program
        // looks again every 1 ms, then every 10 ms (while it may still be at work the host does
        // not see); after QUIET_MS it sleeps until the window or the recovery copy has something
        // due (a note to take down, a change to write), and at most IDLE_LONGEST_MS.
        const double quiet = start - input.idle.last_activity_ms;
        const double longest = quiet < 100.0 ? 1.0 : (quiet < QUIET_MS ? 10.0 : IDLE_LONGEST_MS);
        input_wait(
            sleep_until_due_ms(start, {window_picture_due_ms(), recovery_due_ms()}, longest));
    } else {
        if (start - input.last_turn_ms > LONGEST_TURN_MS) sleep_for(0);
        input_pump();
    }
    if (wait_poll_may_show()) video_present(false);
    idle_poll_end(input.idle, host_now_ms(), busy());
}

int host_read_key() {
    if (input.keys.empty()) return 0;
    const int c = input.keys.front();
    input.keys.pop_front();
    return c;
}

void host_mouse_start() {
    input.mouse.running = true;
    input.mouse.motion_x = input.mouse.motion_y = 0.0;
}

void host_mouse_stop() {
    input.mouse.running = false;
}

// No joystick in the browser: the stick rests in the middle.
JoystickReading host_read_joystick() {
    return JoystickReading{157, 95, false, false};
}

uint64_t host_clock_ms() {
    return static_cast<uint64_t>(host_now_ms());
}
