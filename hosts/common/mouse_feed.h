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

// A place in the mouse's units: x to the right, y downwards, as read_pointer gives them.
struct MousePlace {
    int x;
    int y;
};
// Called by a host whose pointer gives a place on the picture rather than motion (the page
// without the mouse's capture, a touch): the place `fx` of the way across the picture and `fy` of
// the way down (0 to 1) in the mouse's units, that is the logical pixel under it, so that the
// arrow lies under the pointer. While the value entry stretches the mouse's range across, the
// picture's width spans the stretched range, so that every value stays in reach.
MousePlace mouse_place_on_picture(double fx, double fy);
// Called by the same hosts: the motion that takes the program's mouse from where its bytes have
// put it to `place` (held in the mouse's range), in place of any motion not yet sent; the next
// flush sends it.
void mouse_move_to(MouseFeed& mouse, MousePlace place);
