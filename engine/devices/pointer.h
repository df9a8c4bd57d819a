// The pointer: a serial mouse sending five-byte packets, or a joystick. Every other part of the
// program sees one pointer through read_pointer and button_state.
#pragma once

#include <cstdint>

// Button codes, the values of button_state.
constexpr uint8_t BUTTON_NONE = 0x87;
constexpr uint8_t BUTTON_LEFT = 0x83;
constexpr uint8_t BUTTON_RIGHT = 0x86;

struct PointerState {
    uint8_t button_state;         // packet byte 0: the current button code
    uint8_t packet_bytes[4];      // packet bytes 1 to 4: the last movement bytes received
    int16_t mouse_x, mouse_y;     // position accumulated by the receive handler
    int16_t pointer_x, pointer_y; // the position last handed out by read_pointer
    int16_t packet_index;         // slot 0..4 that the next received byte goes to
    uint8_t packets_ready;        // complete packets since read_pointer last took a position
    int16_t unread_x, unread_y;   // motion received since read_pointer last took a position
    int16_t mouse_present;        // 1 once install_mouse has run; 0: the joystick is read
    int16_t x_limit;              // largest x the mouse reaches; doubled by the value entry
    int16_t joystick_present; // 1 when the joystick drives the pointer (a word on the command line)
};

extern PointerState pointer;

struct PointerPosition {
    int16_t x;
    int16_t y;
};

// Puts the pointer state back to its initial values.
void pointer_init();

// Called at start-up when no word is on the command line: the mouse's bytes start to arrive.
void install_mouse();
// Called by quit_program: the mouse's bytes stop.
void remove_mouse();

// The mouse's receive handler: the host calls it for every byte the mouse sends, in order.
void mouse_receive_byte(uint8_t byte);

// Called by the main loop and every tracking loop: the position to use now. With the mouse it
// clamps the accumulated position; with the joystick it also sets button_state.
PointerPosition read_pointer();

// Called by the commands that put the mouse somewhere (at the cursor after a full redraw, at the
// file picker's corner, in a submenu's box): the mouse's position becomes (x, y) moved on by the
// motion it has sent since read_pointer last took a position, so that no motion is lost. The
// position handed out until the next packet is the caller's to set.
void place_pointer(int16_t x, int16_t y);

// Called by read_pointer when no mouse is installed: one reading of the stick.
PointerPosition read_joystick();

// Called by every input poll that is no pointer reading (key_available): takes in what the
// devices sent. The mouse's bytes arrive by themselves; the joystick's buttons are read here, so
// that loops waiting on button_state see them change as they would see the mouse's.
void poll_input();
