// The serial mouse's five-byte packet, as every host with a pointer makes it from the host's
// buttons and motion.
#pragma once

#include <cstdint>

// The motion a packet carries (x to the right, y downwards) and its bytes.
struct MousePacket {
    uint8_t bytes[5];
    int sent_x;
    int sent_y;
};

// Packet byte 0 for `buttons` (bit 0 left, 1 right, 2 middle): bit 7 set, and bit 2 (left), bit 0
// (right) or bit 1 (middle) cleared while that button is down.
inline uint8_t mouse_button_code(uint8_t buttons) {
    uint8_t code = 0x87;
    if (buttons & 1) code &= ~0x04;
    if (buttons & 2) code &= ~0x01;
    if (buttons & 4) code &= ~0x02;
    return code;
}

// Called by a host for each packet it sends: the current buttons and up to two signed bytes of
// motion on each axis, y going out positive upwards. Motion beyond what two bytes carry is left
// out of `sent_x` and `sent_y` for the next packet.
inline MousePacket mouse_packet(uint8_t buttons, int dx, int dy) {
    auto clamp_byte = [](int v) { return v < -128 ? -128 : (v > 127 ? 127 : v); };
    const int x1 = clamp_byte(dx);
    const int x2 = clamp_byte(dx - x1);
    const int y1 = clamp_byte(-dy);
    const int y2 = clamp_byte(-dy - y1);
    return MousePacket{{mouse_button_code(buttons), static_cast<uint8_t>(x1),
                        static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                        static_cast<uint8_t>(y2)},
                       x1 + x2,
                       -(y1 + y2)};
}
