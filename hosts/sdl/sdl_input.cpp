// Input: SDL's events are taken in here and handed to the program in order. The host's pointer
// becomes the serial mouse's five-byte packets while it is captured; keys go to sdl_keyboard.cpp,
// joystick devices to sdl_joystick.cpp, a file dropped on the window to trace_picture.cpp. Every
// poll of the program lands in host_poll, which also keeps the picture current and lets an idle
// program sleep.
#include <cmath>
#include <deque>

#include "editor/shell/edit_request.h"
#include "editor/shell/shell.h"
#include "editor/window/window.h"
#include "editor/window/window_picture.h"
#include "engine/port/engine_port.h"
#include "hosts/common/idle_poll.h"
#include "hosts/common/idle_wait.h"
#include "hosts/common/mouse_feed.h"
#include "hosts/common/wait_loop.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/trace_picture.h"

namespace {

struct InputState {
    // Input events in arrival order that the program has not been given yet.
    std::deque<SDL_Event> events;
    bool joystick_mode = false;
    int mouse_speed = 100; // percent
    bool captured = false;
    MouseFeed mouse;               // the buttons and motion as the program's mouse sends them
    uint8_t buttons_swallowed = 0; // the click that captured the pointer: its release is dropped
    IdlePoll idle;                 // whether the program's polls find it idle
};

InputState input;

uint8_t button_bit(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

void set_capture(bool on) {
    if (on && SDL_SetRelativeMouseMode(SDL_TRUE) != 0) {
        return;
    }
    if (!on) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        if (input.mouse.buttons != 0) {
            input.mouse.buttons = 0;
            mouse_send_buttons(input.mouse, host_now_ms());
        }
    }
    input.captured = on;
    input.mouse.motion_x = input.mouse.motion_y = 0.0;
    video_update_title();
}

bool mouse_button(const SDL_MouseButtonEvent& e, bool down) {
    uint8_t bit = button_bit(e.button);
    if (input.joystick_mode || bit == 0 || e.which == SDL_TOUCH_MOUSEID) {
        return false;
    }
    if (!down && (input.buttons_swallowed & bit)) {
        input.buttons_swallowed &= ~bit;
        return false;
    }
    // A click on the help card closes it and goes no further; its release is dropped too.
    if (down && window_button()) {
        input.buttons_swallowed |= bit;
        return false;
    }
    if (down && !input.captured) {
        set_capture(true);
        if (input.captured) {
            input.buttons_swallowed |= bit;
        }
        return false;
    }
    if (down == ((input.mouse.buttons & bit) != 0)) {
        return false;
    }
    input.mouse.buttons = down ? (input.mouse.buttons | bit) : (input.mouse.buttons & ~bit);
    mouse_send_buttons(input.mouse, host_now_ms());
    return true;
}

void mouse_motion(const SDL_MouseMotionEvent& e) {
    if (input.joystick_mode || !input.captured || e.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    // One logical unit takes as many window pixels as a logical pixel is wide (320 across the
    // picture) or tall (200 down it), so the arrow follows the hand at 100%.
    double width = 1.0;
    double height = 1.0;
    video_picture_size(&width, &height);
    double speed = input.mouse_speed / 100.0;
    input.mouse.motion_x += e.xrel * 320.0 / width * speed;
    input.mouse.motion_y += e.yrel * 200.0 / height * speed;
}

// Events that need no ordering against the program's input are handled as they come in.
bool handle_at_once(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input.captured) {
            set_capture(false);
        }
        video_invalidate();
        return true;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        video_invalidate();
        return true;
    case SDL_MOUSEWHEEL:
        // The wheel scrolls the window's timeline strip; the program's mouse has no wheel.
        window_wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        return true;
    case SDL_DROPFILE:
        // An animation dropped on the window opens as Recall opens it, once a command under way
        // has ended; any other file is the picture to trace over.
        if (names_animation(e.drop.file))
            request_open(e.drop.file);
        else
            trace_picture_load(e.drop.file);
        SDL_free(e.drop.file);
        return true;
    case SDL_DROPTEXT:
        SDL_free(e.drop.file);
        return true;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
        joystick_device_event(e);
        return true;
    default:
        return false;
    }
}

// Gives the program one queued event; true when a key or a button change reached it.
bool handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quit_program();
    case SDL_KEYDOWN:
        return keyboard_key_down(e.key.keysym);
    case SDL_KEYUP:
        keyboard_key_up();
        return false;
    case SDL_TEXTINPUT:
        return keyboard_text(e.text.text);
    case SDL_MOUSEBUTTONDOWN:
        return mouse_button(e.button, true);
    case SDL_MOUSEBUTTONUP:
        return mouse_button(e.button, false);
    case SDL_MOUSEMOTION:
        mouse_motion(e.motion);
        return false;
    default:
        return false;
    }
}

void take_in(const SDL_Event& e) {
    input.idle.last_activity_ms = host_now_ms();
    if (!handle_at_once(e)) {
        input.events.push_back(e);
    }
}

bool is_button_event(const SDL_Event& e) {
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
}

// Gives the program the queued events in order, stopping at a button change that must wait for
// the previous one to be seen; true when a key or a button change reached the program.
bool hand_over() {
    bool reached = false;
    while (!input.events.empty()) {
        if (is_button_event(input.events.front()) &&
            mouse_holding_buttons(input.mouse, host_now_ms())) {
            break;
        }
        SDL_Event next = input.events.front();
        input.events.pop_front();
        reached = handle(next) || reached;
    }
    mouse_flush_motion(input.mouse);
    return reached;
}

} // namespace

void input_open(bool joystick, int mouse_speed) {
    input = InputState{};
    input.joystick_mode = joystick;
    input.mouse_speed = mouse_speed;
    input.idle.last_activity_ms = host_now_ms();
    if (!joystick) {
        return;
    }
    joystick_open();
    video_update_title();
}

void input_close() {
    joystick_close();
    if (input.captured) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    input.captured = false;
    input.events.clear();
    keyboard_clear();
}

bool input_pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        take_in(e);
    }
    video_tick();
    return hand_over();
}

bool input_wait(int ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) {
        take_in(e);
        return input_pump();
    }
    // The wait has pumped SDL already: only what the host holds is left.
    video_tick();
    return hand_over();
}

bool input_pending() {
    return !input.events.empty();
}

double input_due_ms() {
    return !input.events.empty() && host_now_ms() < input.mouse.hold_until_ms
               ? input.mouse.hold_until_ms
               : NOTHING_DUE_MS;
}
void input_note_activity() {
    input.idle.last_activity_ms = host_now_ms();
}
void input_release_capture() {
    if (input.captured) {
        set_capture(false);
    }
}

void host_window_release_pointer() {
    input_release_capture();
}

bool input_captured() {
    return input.captured;
}
bool input_joystick_mode() {
    return input.joystick_mode;
}

void host_poll() {
    const double start = host_now_ms();
    mouse_count_poll(input.mouse);
    if (idle_poll_begin(input.idle, start, input_pending() || window_picture_dirty())) {
        // Idle: sleep until input comes (any event ends the wait at once, so the pointer's
        // motion is taken as it comes) or until the window or the sound has something due.
        input_wait(sleep_until_due_ms(start, {video_due_ms(), audio_due_ms()}));
    } else {
        input_pump();
    }
    if (wait_poll_may_show()) video_present(false);
    audio_idle();
    idle_poll_end(input.idle, host_now_ms(), input_pending() || window_picture_dirty());
}

void host_mouse_start() {
    input.mouse.running = true;
    input.mouse.motion_x = input.mouse.motion_y = 0.0;
}

void host_mouse_stop() {
    input.mouse.running = false;
}
