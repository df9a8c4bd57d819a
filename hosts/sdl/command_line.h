// The editor's command line: the options the user chose and the parse that reads them. Plain C++
// without SDL, so that the tests run the parse headless.
#pragma once

#include <string>

#include "hosts/common/renderer_choice.h"

// What the user chose on the command line.
struct HostOptions {
    bool fullscreen = false;
    // Ctrl+F5 saves the picture as the monitor showed it, 4:3.
    bool screenshot_aspect = false;
    int scale = 0;         // window of scale x (320 x 240); 0: the largest that fits
    int mouse_speed = 100; // percent
    bool sound = true;
    long pool_kb = 0;          // 0: the default budget
    int fps = 0;               // playback frames a second; 0: the default
    int words = 0;             // command-line words other than a file; any selects the joystick
    std::string joystick_word; // the first of those words, for the title
    bool joystick = false;     // --joystick
    std::string file;          // the animation file named on the command line; empty: none
    RendererOption renderer = RendererOption::automatic; // --renderer
    bool recover = false;                                 // --recover
    std::string trace; // --trace: the picture under the drawing; empty: none
};

// What the parse decided: run the editor, or end at once with `status` after printing `out` on
// standard output and `err` on standard error.
struct CommandLine {
    bool run = false;
    int status = 0;
    std::string out;
    std::string err;
};

// Called by main before anything is opened: reads argv into `options`. A word that is no option
// is an animation file when it ends in .zvt (in any case) or names an existing file; one that
// names no file but has a path separator or an extension is an error (status 1); any other word
// selects the joystick. Help and the version end with status 0, a usage error with status 2.
CommandLine parse_command_line(int argc, const char* const* argv, HostOptions& options);

// Whether the joystick drives the pointer: --joystick, or any word that is no animation file.
bool joystick_chosen(const HostOptions& options);

// The window title's words in joystick mode: that the joystick drives the pointer, what chose it
// and how to start with the mouse instead.
std::string joystick_title(const HostOptions& options);
