/*
 * Turns mouse bytes or joystick readings into one position and button code, both kept in the
 * shared `pointer` state. The receive handler adds each movement byte to a running position, and
 * read_pointer hands that position out, clamped, once a packet has been completed. With no mouse
 * installed, read_pointer takes a joystick reading instead. pointer_init has to run before
 * install_mouse, because it clears mouse_present.
 */
#include "engine/devices/pointer.h"

#include <algorithm>

#include "engine/port/engine_port.h"

PointerState pointer;

namespace {

constexpr int PACKET_SIZE = 5;
constexpr int16_t Y_LIMIT = 191; // the last pixel row above the status line

// Adds a signed movement byte to a 16-bit accumulator, wrapping as a 16-bit register would.
int16_t add_signed(int16_t value, uint8_t byte, int sign) {
    // The byte is two's complement: 0xFB is -5, so with sign -1 a value of 100 becomes 105.
    return static_cast<int16_t>(value + sign * static_cast<int8_t>(byte));
}

// Button 1 wins when both are pressed.
void take_joystick_buttons(const JoystickReading& stick) {
    if (stick.button1)
        pointer.button_state = BUTTON_LEFT;
    else if (stick.button2)
        pointer.button_state = BUTTON_RIGHT;
    else
        pointer.button_state = BUTTON_NONE;
}

} // namespace

void pointer_init() {
    pointer = PointerState{};
    // BUTTON_NONE has bit 7 set, so a read_pointer before the first byte arrives does not take the
    // out-of-step path, as a zero would.
    pointer.button_state = BUTTON_NONE;
    pointer.mouse_x = 100;
    pointer.mouse_y = 100;
    pointer.pointer_x = 100;
    pointer.pointer_y = 100;
    pointer.x_limit = 315;
}

void install_mouse() {
    pointer.mouse_present = 1;
    host_mouse_start();
}

void remove_mouse() {
    if (!pointer.mouse_present) return;
    host_mouse_stop();
}

void mouse_receive_byte(uint8_t byte) {
    // Each byte goes to the slot the index names; no sync check is made here, framing is
    // repaired by read_pointer.
    int slot = pointer.packet_index;
    if (slot < 0 || slot >= PACKET_SIZE) slot = 0;
    switch (slot) {
    case 0:
        pointer.button_state = byte;
        break;
    case 1:
    case 3:
        pointer.packet_bytes[slot - 1] = byte;
        pointer.mouse_x = add_signed(pointer.mouse_x, byte, 1);
        pointer.unread_x = add_signed(pointer.unread_x, byte, 1);
        break;
    case 2:
        pointer.packet_bytes[slot - 1] = byte;
        // Subtracted, unlike x: a positive movement byte moves the pointer to a smaller y, up the
        // screen.
        pointer.mouse_y = add_signed(pointer.mouse_y, byte, -1);
        pointer.unread_y = add_signed(pointer.unread_y, byte, -1);
        break;
    default:
        pointer.packet_bytes[slot - 1] = byte;
        pointer.packets_ready++;
        pointer.mouse_y = add_signed(pointer.mouse_y, byte, -1);
        pointer.unread_y = add_signed(pointer.unread_y, byte, -1);
        break;
    }
    pointer.packet_index = static_cast<int16_t>((slot + 1) % PACKET_SIZE);
}

PointerPosition read_pointer() {
    host_poll();
    if (!pointer.mouse_present) return read_joystick();
    if (!(pointer.button_state & 0x80)) {
        // Out of step: slide the framing one byte further until a sync byte lands in slot 0.
        pointer.packet_index = static_cast<int16_t>((pointer.packet_index + 1) % PACKET_SIZE);
        pointer.pointer_x = 1;
        pointer.pointer_y = 1;
        return {1, 1};
    }
    // Until a packet completes, the stored position is returned unclamped, so values a caller put
    // in pointer_x and pointer_y stand.
    if (pointer.packets_ready == 0) return {pointer.pointer_x, pointer.pointer_y};
    pointer.packets_ready = 0;
    pointer.unread_x = pointer.unread_y = 0;
    pointer.pointer_x = std::max<int16_t>(1, std::min(pointer.mouse_x, pointer.x_limit));
    // Writing the clamped value back drops overshoot: with x_limit 315, a mouse_x of 330 becomes
    // 315, and a following move of -5 shows at once as 310.
    pointer.mouse_x = pointer.pointer_x;
    pointer.pointer_y = std::max<int16_t>(1, std::min(pointer.mouse_y, Y_LIMIT));
    pointer.mouse_y = pointer.pointer_y;
    return {pointer.pointer_x, pointer.pointer_y};
}

void place_pointer(int16_t x, int16_t y) {
    // With x = 100 and 6 unread, mouse_x becomes 106. The unread counts stay, so a second
    // placement before the next read adds them again to its own x and y.
    pointer.mouse_x = static_cast<int16_t>(x + pointer.unread_x);
    pointer.mouse_y = static_cast<int16_t>(y + pointer.unread_y);
}

PointerPosition read_joystick() {
    const JoystickReading stick = host_read_joystick();
    take_joystick_buttons(stick);
    const PointerPosition position{static_cast<int16_t>(stick.x), static_cast<int16_t>(stick.y)};
    pointer.pointer_x = position.x;
    pointer.pointer_y = position.y;
    return position;
}

void poll_input() {
    host_poll();
    if (pointer.joystick_present) take_joystick_buttons(host_read_joystick());
}
