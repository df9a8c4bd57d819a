// What the editor asks of its host besides the engine's port (engine/port/engine_port.h): the
// keys typed, held pictures, the program's end, the clock of the recovery copy, and notes beside
// the picture. Every host that runs the editor provides them; undo and redo come from the window's
// keys (editor/window/window.h).
#pragma once

#include <cstdint>

// Called by key_available and read_key: the character of the oldest waiting key, taken from the
// host's queue, or 0 when none is waiting. Never waits.
int host_read_key();

// Called by blinking and flashing loops whose on and off states would otherwise last only
// microseconds (an object flashed by drawing it twice by XOR, a dragged copy): shows the screen as
// it stands and holds it for up to `ms` milliseconds, returning as soon as a key or a button
// change arrives, so the blink is visible without slowing the answer to the user.
void host_hold_picture(int ms);

// Called by quit_program: ends the program with `status`. Never returns; the host unwinds to its
// entry (by throwing ProgramEnd) and stops there.
struct ProgramEnd {
    int status;
};
[[noreturn]] void host_end_program(int status);

// Called by the recovery copy: the host's clock in milliseconds, from any start, never going back.
uint64_t host_clock_ms();

// Called by the editor when a failure it reports on the screen has a reason the screen has no room
// for (a file's path and the system's words): shows `text` for a few seconds where the user sees it
// beside the picture and writes it as a line to standard error: the window hosts hand it to
// window_note (editor/window/window.h), which shows it in the title. The headless host records it
// for tests as well; the kill tests' scripted host writes it to standard error.
void host_note(const char* text);
