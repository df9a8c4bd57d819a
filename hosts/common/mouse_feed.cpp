#include "hosts/common/mouse_feed.h"

#include <cmath>

#include "engine/devices/pointer.h"
#include "hosts/common/mouse_packet.h"

namespace {

// One packet with the current buttons and the motion that fits it; the motion it carried.
void send_packet(const MouseFeed& mouse, int dx, int dy, int* sent_x, int* sent_y) {
    const MousePacket packet = mouse_packet(mouse.buttons, dx, dy);
    *sent_x = packet.sent_x;
    *sent_y = packet.sent_y;
    if (!mouse.running) return;
    for (uint8_t byte : packet.bytes)
        mouse_receive_byte(byte);
}

} // namespace

void mouse_flush_motion(MouseFeed& mouse) {
    for (;;) {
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
