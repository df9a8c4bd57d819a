// Input: the host's pointer becomes the serial mouse's five-byte packets, typed characters go into
// a queue for the program, and the host's own keys (full screen, releasing the mouse) are handled
// here. The joystick, when chosen, is read from the first game controller or joystick.
#include <cmath>
#include <cstdio>
#include <deque>

#include "devices/pointer.h"
#include "host/host.h"
#include "host/sdl/sdl_host.h"
#include "shell/shell.h"

namespace {

// A button change stays the packet's last word for at least this long and this many of the
// program's polls, so that a quick click is seen pressed and released (a serial mouse needed
// about 40 ms for a packet).
constexpr double BUTTON_HOLD_MS = 25.0;
constexpr int BUTTON_HOLD_POLLS = 2;
constexpr std::size_t KEY_QUEUE_LIMIT = 256;

// Input events in arrival order that the program has not been given yet.
std::deque<SDL_Event> events;
std::deque<int> keys;

bool joystick_mode = false;
bool mouse_running = false;
bool captured = false;
uint8_t buttons_down = 0;      // bit 0 left, 1 right, 2 middle, as the program sees them
uint8_t buttons_swallowed = 0; // the click that captured the pointer: its release is dropped
double motion_x = 0.0;         // logical units not yet sent, x to the right
double motion_y = 0.0;         // and y downwards
double hold_until_ms = 0.0;
int polls_since_change = BUTTON_HOLD_POLLS;
double last_activity_ms = 0.0;

SDL_GameController* controller = nullptr;
SDL_Joystick* stick = nullptr;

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

// Packet byte 0: bit 7 set, and bit 2 (left), bit 0 (right) or bit 1 (middle) cleared while that
// button is down.
uint8_t button_code() {
    uint8_t code = 0x87;
    if (buttons_down & 1) {
        code &= ~0x04;
    }
    if (buttons_down & 2) {
        code &= ~0x01;
    }
    if (buttons_down & 4) {
        code &= ~0x02;
    }
    return code;
}

int clamp_byte(int v) {
    return v < -128 ? -128 : (v > 127 ? 127 : v);
}

// One packet with the current buttons and up to two signed bytes of motion on each axis; y goes
// out positive upwards. Returns the motion it carried (x right, y down).
void send_packet(int dx, int dy, int* sent_x, int* sent_y) {
    int x1 = clamp_byte(dx);
    int x2 = clamp_byte(dx - x1);
    int y1 = clamp_byte(-dy);
    int y2 = clamp_byte(-dy - y1);
    *sent_x = x1 + x2;
    *sent_y = -(y1 + y2);
    if (!mouse_running) {
        return;
    }
    mouse_receive_byte(button_code());
    mouse_receive_byte(static_cast<uint8_t>(x1));
    mouse_receive_byte(static_cast<uint8_t>(y1));
    mouse_receive_byte(static_cast<uint8_t>(x2));
    mouse_receive_byte(static_cast<uint8_t>(y2));
}

// Sends the whole units of motion gathered so far; fractions wait for the next packet.
void flush_motion() {
    for (;;) {
        int dx = static_cast<int>(std::trunc(motion_x));
        int dy = static_cast<int>(std::trunc(motion_y));
        if (dx == 0 && dy == 0) {
            return;
        }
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

void set_capture(bool on) {
    if (on && SDL_SetRelativeMouseMode(SDL_TRUE) != 0) {
        return;
    }
    if (!on) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        if (buttons_down != 0) {
            buttons_down = 0;
            send_buttons();
        }
    }
    captured = on;
    motion_x = motion_y = 0.0;
    video_update_title();
}

void push_key(int c) {
    if (keys.size() < KEY_QUEUE_LIMIT) {
        keys.push_back(c);
    }
}

void open_stick() {
    for (int i = 0; i < SDL_NumJoysticks() && controller == nullptr && stick == nullptr; ++i) {
        if (SDL_IsGameController(i)) {
            controller = SDL_GameControllerOpen(i);
        } else {
            stick = SDL_JoystickOpen(i);
        }
    }
}

void close_stick() {
    if (controller != nullptr) {
        SDL_GameControllerClose(controller);
    }
    if (stick != nullptr) {
        SDL_JoystickClose(stick);
    }
    controller = nullptr;
    stick = nullptr;
}

// The host's own keys; true when the key was one of them.
bool host_key(const SDL_Keysym& key) {
    bool alt = (key.mod & KMOD_ALT) != 0;
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    if (key.sym == SDLK_F11 || (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER))) {
        video_toggle_fullscreen();
        return true;
    }
    if (ctrl && key.sym == SDLK_F10) {
        if (captured) {
            set_capture(false);
        }
        return true;
    }
    return false;
}

// Keys that give the program a control character; true when one was queued.
bool control_key(const SDL_Keysym& key) {
    bool alt = (key.mod & KMOD_ALT) != 0;
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    int c = 0;
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        c = 13;
        break;
    case SDLK_BACKSPACE:
        c = 8;
        break;
    case SDLK_ESCAPE:
        c = 27;
        break;
    case SDLK_TAB:
        c = 9;
        break;
    default:
        if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
            c = key.sym - SDLK_a + 1;
        }
        break;
    }
    if (c == 0) {
        return false;
    }
    push_key(c);
    return true;
}

// Typed characters: printable ASCII only, and none while Ctrl or the left Alt makes a shortcut of
// the key (AltGr, which some layouts report as Ctrl with the right Alt, still types).
bool typed_text(const char* text) {
    SDL_Keymod mod = SDL_GetModState();
    bool altgr = (mod & KMOD_RALT) != 0 || (mod & KMOD_MODE) != 0;
    if ((mod & KMOD_LALT) != 0 || ((mod & KMOD_CTRL) != 0 && !altgr)) {
        return false;
    }
    bool any = false;
    for (const char* p = text; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 32 && c <= 126) {
            push_key(c);
            any = true;
        }
    }
    return any;
}

bool mouse_button(const SDL_MouseButtonEvent& e, bool down) {
    uint8_t bit = button_bit(e.button);
    if (joystick_mode || bit == 0 || e.which == SDL_TOUCH_MOUSEID) {
        return false;
    }
    if (!down && (buttons_swallowed & bit)) {
        buttons_swallowed &= ~bit;
        return false;
    }
    if (down && !captured) {
        set_capture(true);
        if (captured) {
            buttons_swallowed |= bit;
        }
        return false;
    }
    if (down == ((buttons_down & bit) != 0)) {
        return false;
    }
    buttons_down = down ? (buttons_down | bit) : (buttons_down & ~bit);
    send_buttons();
    return true;
}

void mouse_motion(const SDL_MouseMotionEvent& e) {
    if (joystick_mode || !captured || e.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    // One logical unit takes as many window pixels as a logical pixel is wide (320 across the
    // picture) or tall (200 down it), so the arrow follows the hand at 100%.
    double width = 1.0;
    double height = 1.0;
    video_picture_size(&width, &height);
    double speed = host_options.mouse_speed / 100.0;
    motion_x += e.xrel * 320.0 / width * speed;
    motion_y += e.yrel * 200.0 / height * speed;
}

// Events that need no ordering against the program's input are handled as they come in.
bool handle_at_once(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && captured) {
            set_capture(false);
        }
        video_invalidate();
        return true;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        video_invalidate();
        return true;
    case SDL_JOYDEVICEADDED:
        if (joystick_mode && controller == nullptr && stick == nullptr) {
            open_stick();
        }
        return true;
    case SDL_JOYDEVICEREMOVED:
        if ((stick != nullptr && SDL_JoystickInstanceID(stick) == e.jdevice.which) ||
            (controller != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                          controller)) == e.jdevice.which)) {
            close_stick();
            open_stick();
        }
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
        return !host_key(e.key.keysym) && control_key(e.key.keysym);
    case SDL_TEXTINPUT:
        return typed_text(e.text.text);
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
    last_activity_ms = host_now_ms();
    if (!handle_at_once(e)) {
        events.push_back(e);
    }
}

bool is_button_event(const SDL_Event& e) {
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
}

// Gives the program the queued events in order, stopping at a button change that must wait for
// the previous one to be seen; true when a key or a button change reached the program.
bool hand_over() {
    bool reached = false;
    while (!events.empty()) {
        if (is_button_event(events.front()) && holding_buttons()) {
            break;
        }
        SDL_Event next = events.front();
        events.pop_front();
        reached = handle(next) || reached;
    }
    flush_motion();
    return reached;
}

} // namespace

void input_open(bool joystick) {
    joystick_mode = joystick;
    last_activity_ms = host_now_ms();
    if (!joystick) {
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        open_stick();
    }
    if (controller == nullptr && stick == nullptr) {
        std::fprintf(stderr, "zavotel: no joystick found; the pointer stays at (100, 100)\n");
    }
    video_update_title();
}

void input_close() {
    close_stick();
    if (captured) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    captured = false;
    events.clear();
    keys.clear();
}

bool input_pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        take_in(e);
    }
    return hand_over();
}

bool input_wait(int ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) {
        take_in(e);
        return input_pump();
    }
    // The wait has pumped SDL already: only what the host holds is left.
    return hand_over();
}

bool input_pending() {
    return !events.empty();
}
double input_last_activity() {
    return last_activity_ms;
}
void input_note_activity() {
    last_activity_ms = host_now_ms();
}
bool input_captured() {
    return captured;
}
bool input_joystick_mode() {
    return joystick_mode;
}

void host_poll() {
    static double last_return_ms = 0.0;
    static bool last_poll_idle = false;
    double start = host_now_ms();
    // A program that worked for a while since its last poll is busy, not waiting for input.
    bool spinning = start - last_return_ms < 2.0;
    double activity_before = last_activity_ms;
    if (polls_since_change < BUTTON_HOLD_POLLS) {
        ++polls_since_change;
    }
    if (spinning && last_poll_idle && !input_pending() && !video_dirty()) {
        // Idle: wait for input (any event ends the wait at once); after 100 ms without any the
        // wait grows.
        input_wait(start - last_activity_ms < 100.0 ? 1 : 10);
    } else {
        input_pump();
    }
    video_present(false);
    audio_idle();
    last_poll_idle =
        spinning && last_activity_ms == activity_before && !input_pending() && !video_dirty();
    last_return_ms = host_now_ms();
}

int host_read_key() {
    if (keys.empty()) {
        return 0;
    }
    int c = keys.front();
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

JoystickReading host_read_joystick() {
    int ax = 0;
    int ay = 0;
    bool b1 = false;
    bool b2 = false;
    if (controller != nullptr) {
        ax = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
        ay = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
        b1 = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_A) != 0;
        b2 = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_B) != 0;
    } else if (stick != nullptr) {
        ax = SDL_JoystickNumAxes(stick) > 0 ? SDL_JoystickGetAxis(stick, 0) : 0;
        ay = SDL_JoystickNumAxes(stick) > 1 ? SDL_JoystickGetAxis(stick, 1) : 0;
        b1 = SDL_JoystickGetButton(stick, 0) != 0;
        b2 = SDL_JoystickGetButton(stick, 1) != 0;
    } else {
        return {100, 100, false, false};
    }
    // The stick's counts: x in even steps from 0 to 314, y from 0 to 191.
    int x = 2 * ((ax + 32768) * 157 / 65535);
    int y = (ay + 32768) * 191 / 65535;
    return {x, y, b1, b2};
}
