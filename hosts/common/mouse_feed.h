// The host's mouse as the program's serial mouse: the buttons the program sees, the motion not
// yet sent, and the hold that keeps each button change the packets' last word for a while. The
// SDL and the web host feed it from their own events.
#pragma once

#include <cstdint>

// A button change stays the packets' last word for at least this long and this many of the
// program's polls, so that a quick click is seen pressed and released (a serial mouse needed
// about 40 ms for a packet).
constexpr double MOUSE_HOLD_MS = 25.0;
constexpr int MOUSE_HOLD_POLLS = 2;

struct MouseFeed {
    bool running = false;  // the program takes the mouse's bytes (install_mouse ran)
    uint8_t buttons = 0;   // bit 0 left, 1 right, 2 middle, as the program sees them
    double motion_x = 0.0; // logical units not yet sent, x to the right
    double motion_y = 0.0; // and y downwards
    double hold_until_ms = 0.0;
    int polls_since_change = MOUSE_HOLD_POLLS;
};

// Called by a host's poll: sends the whole units of motion gathered so far, in as many packets as
// they need; fractions wait for the next call. Nothing reaches the program while it is not running.
void mouse_flush_motion(MouseFeed& mouse);
// Called when `mouse.buttons` changed: the motion before it, then one packet with the new
// buttons, which then hold for a while from `now_ms`.
void mouse_send_buttons(MouseFeed& mouse, double now_ms);
// Called before a host hands the program the next button change: true while the last one still
// holds (too few polls or too little time since it).
bool mouse_holding_buttons(const MouseFeed& mouse, double now_ms);
// Called by every poll of the program: counts it towards the hold.
void mouse_count_poll(MouseFeed& mouse);
