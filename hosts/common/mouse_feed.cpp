/*
 * Turns gathered motion and button state into serial mouse packets for the program. Motion waits
 * in the MouseFeed until a flush takes out its whole units; a button change flushes first, then
 * starts a hold that counted polls and elapsed time must both end. A place on the picture becomes
 * motion in the same store.
 */
#include "hosts/common/mouse_feed.h"

#include <algorithm>
#include <cmath>

#include "engine/devices/pointer.h"
#include "hosts/common/mouse_packet.h"

namespace {

// The mouse's usual range across, and its range down (the last pixel row above the status line).
constexpr int USUAL_X_LIMIT = 315;
constexpr int Y_LIMIT = 191;
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;

// One packet with the current buttons and the motion that fits it; the motion it carried.
void send_packet(const MouseFeed& mouse, int dx, int dy, int* sent_x, int* sent_y) {
    const MousePacket packet = mouse_packet(mouse.buttons, dx, dy);
    *sent_x = packet.sent_x;
    *sent_y = packet.sent_y;
    // The sent amounts are already set, so motion made while not running is used up, not saved.
    if (!mouse.running) return;
    for (uint8_t byte : packet.bytes)
        mouse_receive_byte(byte);
}

} // namespace

void mouse_flush_motion(MouseFeed& mouse) {
    for (;;) {
        // A motion of 300.4 goes out as 254, then 46, and 0.4 stays.
        const int dx = static_cast<int>(std::trunc(mouse.motion_x));
        const int dy = static_cast<int>(std::trunc(mouse.motion_y));
        if (dx == 0 && dy == 0) return;
        int sent_x = 0;
        int sent_y = 0;
        send_packet(mouse, dx, dy, &sent_x, &sent_y);
        mouse.motion_x -= sent_x;
        mouse.motion_y -= sent_y;
    }
}

void mouse_send_buttons(MouseFeed& mouse, double now_ms) {
    mouse_flush_motion(mouse);
    int unused_x = 0;
    int unused_y = 0;
    // Sent even without motion, so the change always gets a packet.
    send_packet(mouse, 0, 0, &unused_x, &unused_y);
    mouse.hold_until_ms = now_ms + MOUSE_HOLD_MS;
    mouse.polls_since_change = 0;
}

bool mouse_holding_buttons(const MouseFeed& mouse, double now_ms) {
    return mouse.polls_since_change < MOUSE_HOLD_POLLS || now_ms < mouse.hold_until_ms;
}

void mouse_count_poll(MouseFeed& mouse) {
    if (mouse.polls_since_change < MOUSE_HOLD_POLLS) ++mouse.polls_since_change;
}

MousePlace mouse_place_on_picture(double fx, double fy) {
    fx = std::clamp(fx, 0.0, 1.0);
    fy = std::clamp(fy, 0.0, 1.0);
    // A limit of 630 gives 2, so the middle is 320; smaller limits never shrink the range.
    const double stretch = std::max(1.0, static_cast<double>(pointer.x_limit) / USUAL_X_LIMIT);
    return MousePlace{static_cast<int>(fx * SCREEN_WIDTH * stretch),
                      static_cast<int>(fy * SCREEN_HEIGHT)};
}

void mouse_move_to(MouseFeed& mouse, MousePlace place) {
    // The inner max keeps clamp's bounds in order when the limit is below 1.
    const int x = std::clamp<int>(place.x, 1, std::max<int>(1, pointer.x_limit));
    const int y = std::clamp(place.y, 1, Y_LIMIT);
    mouse.motion_x = x - pointer.mouse_x;
    mouse.motion_y = y - pointer.mouse_y;
}
