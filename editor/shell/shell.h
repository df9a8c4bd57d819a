// Start-up, the program's reset, the main loop, quitting and high-resolution mode.
#pragma once

#include <cstdint>

#include "editor/ui/commands.h"
#include "editor/ui/shell_state.h"

// Puts every subsystem's state back to its initial values (the pool's budget stays). Called once
// before start-up, and by tests before each case.
void reset_program_state();

// Start-up in its order, up to the first cursor mark. `argument_count` is the number of
// command-line words plus one; 2 or more selects the joystick. `start_file`, when given, is the
// animation file named on the command line: it is recalled and its first frame shown.
void start_up(int argument_count, const char* start_file = nullptr);
// One pass of the main loop.
void main_loop_pass();
// The program: the state reset, start-up, then passes until quit_program ends it.
[[noreturn]] void run_program(int argument_count, const char* start_file = nullptr);

// The q key and the General menu's "Quit": text mode, the mouse removed, the end.
[[noreturn]] void quit_program();

// The keys 1 to 5 and h: enter high-resolution mode, or leave it when it is on.
void fine_mode_command();
