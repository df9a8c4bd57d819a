// Shared declarations of the SDL2 host's parts: the entry (sdl_main.cpp) and its command line
// (command_line.cpp), the window and its picture (sdl_video.cpp), input and the program's polls
// (sdl_input.cpp), the keyboard (sdl_keyboard.cpp), the joystick (sdl_joystick.cpp), the waits
// (sdl_wait.cpp) and the tone synthesis (sdl_audio.cpp). Everything runs on the main thread except
// the audio callback.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "hosts/sdl/command_line.h"
#include "editor/window/animation_export.h"

extern HostOptions host_options;

// The host's clock in milliseconds, fractional, from SDL's performance counter.
double host_now_ms();

// The window (sdl_video.cpp).
bool video_open();
void video_close();
// Shows the screen if it changed since the last presentation, or when `force`d (a window event
// spoilt the picture, a wait asks for it). Without `force`, presentations come at most every 4 ms;
// a change in between stays pending and is shown by a later call.
void video_present(bool force);
// True while the screen differs from what was last shown.
bool video_dirty();
// A window event asks for the picture to be drawn again at the next presentation.
void video_invalidate();
void video_toggle_fullscreen();
void video_update_title();
// Called by the waits: when the window next has something to do by itself (a deferred picture to
// show, a note in the title to take down), in host_now_ms time; NOTHING_DUE_MS when nothing is due.
double video_due_ms();
// Called by the polls and waits: puts the title back once a note in it has been shown long enough.
void video_title_tick();
// Ctrl+F5: saves the picture the window shows as the next zavotel-NNNN.png in the working
// directory; the title says where it went, or why it did not.
void video_save_screenshot();
// Called by the keyboard on Ctrl+F6 / Ctrl+F7: starts writing the animation into the working
// directory as the next zavotel-NNNN.gif / .mp4; the title tells of it.
void video_export_animation(ExportKind kind);
// The size of the picture's rectangle in window coordinates (for the pointer's mapping).
void video_picture_size(double* width, double* height);

// Input (sdl_input.cpp).
void input_open(bool joystick);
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

// The keyboard (sdl_keyboard.cpp). Each returns true when a character reached the program.
bool keyboard_key_down(const SDL_Keysym& key);
bool keyboard_text(const char* text);
// A key was let go: the character of the key that closed the help card is no longer awaited.
void keyboard_key_up();
void keyboard_clear();

// The joystick (sdl_joystick.cpp): opened in joystick mode, with one warning when none is there.
void joystick_open();
void joystick_close();
// A joystick was plugged in or pulled out.
void joystick_device_event(const SDL_Event& e);

// The waits (sdl_wait.cpp). Whether a poll may show the screen now: not while a recent rest of
// the program (a delay, tone, hold or refresh wait) has shown it.
bool poll_may_show();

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
