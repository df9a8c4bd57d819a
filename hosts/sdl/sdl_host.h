// Shared declarations of the SDL2 host's parts: the entry (sdl_main.cpp) and its command line
// (command_line.cpp), the window and its picture (sdl_video.cpp), input and the program's polls
// (sdl_input.cpp), the keyboard (sdl_keyboard.cpp), the joystick (sdl_joystick.cpp), what the
// shared waits ask of the host (sdl_wait.cpp) and the tone synthesis (sdl_audio.cpp); the tracing
// picture's file is read in trace_picture.h. Each part keeps its state in one record of its own,
// set up when the part opens. Everything runs on the main thread except the audio callback. What the editor shows around the screen (the help card,
// the onion skin, the title's notes, screenshots, the export, undo and redo) is the window
// layer's (editor/window/window.h), which this host drives.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "hosts/sdl/command_line.h"

// The host's clock in milliseconds, fractional, from SDL's performance counter.
double host_now_ms();

// The window (sdl_video.cpp): opened with the options' scale, full screen and renderer;
// `joystick_words` are the title's words in joystick mode.
bool video_open(const HostOptions& options, const std::string& joystick_words);
void video_close();
// Draws the image window_present gives (editor/window/window_picture.h): the screen when it or
// the window's image changed since the last presentation, at most every 4 ms unless `force`d (a
// wait asks for it); a change in between stays pending and is shown by a later call.
void video_present(bool force);
// A window event asks for the picture to be drawn again at the next presentation.
void video_invalidate();
void video_toggle_fullscreen();
// Sets the title from the window layer's text and the host's state, when it changed.
void video_update_title();
// Called by the waits: when the window next has something to do by itself (a deferred picture to
// show, a note in the title to take down: window_picture_due_ms), in host_now_ms time;
// NOTHING_DUE_MS when nothing is due.
double video_due_ms();
// Called by the polls and waits: ticks the window layer (its ghosts, the export's news, the
// title's note) and puts its title up when it changed.
void video_tick();
// The size of the picture's rectangle in window coordinates (for the pointer's mapping).
void video_picture_size(double* width, double* height);

// Input (sdl_input.cpp): the pointer's motion scaled by `mouse_speed` percent.
void input_open(bool joystick, int mouse_speed);
void input_close();
// Takes in every waiting SDL event and handles what may be handled now; returns true when a key
// or a button change reached the program.
bool input_pump();
// Waits up to `ms` for an event (taking it in), then pumps; returns what input_pump returns.
bool input_wait(int ms);
// True while input is queued in the host but held back (a button change waits its turn).
bool input_pending();
// Called by the waits: when a held button change may be handed over; NOTHING_DUE_MS when none
// waits for the time (rather than for the program's polls).
double input_due_ms();
// A presentation counts as activity, as input does: the poll after it does not sleep yet.
void input_note_activity();
// Ctrl+F10: gives the host pointer back; buttons the program saw down are let go.
void input_release_capture();
bool input_captured();
bool input_joystick_mode();

// The keyboard (sdl_keyboard.cpp). Each returns true when a character reached the program. A key
// goes to the window layer first (window_key).
bool keyboard_key_down(const SDL_Keysym& key);
bool keyboard_text(const char* text);
// A key was let go: the character of a key the window took is no longer awaited.
void keyboard_key_up();
void keyboard_clear();

// The joystick (sdl_joystick.cpp): opened in joystick mode, with one warning when none is there.
void joystick_open();
void joystick_close();
// A joystick was plugged in or pulled out.
void joystick_device_event(const SDL_Event& e);

// Sound (sdl_audio.cpp).
void audio_open();
void audio_close();
// Starts a tone of `hz` for `ms` in the audio thread; silent frequencies do nothing.
void audio_start_tone(double hz, int ms);
// Called by the polls: closes the device once it has been quiet for a while, so that an idle
// program costs nothing; the next tone opens it again.
void audio_idle();
// Called by the polls' idle wait: when audio_idle next has something to do; NOTHING_DUE_MS when
// the device is closed.
double audio_due_ms();
