// Shared declarations of the SDL2 host's parts: the entry and its options (sdl_main.cpp), the
// window and its picture (sdl_video.cpp), input and the program's polls (sdl_input.cpp), the
// keyboard (sdl_keyboard.cpp), the joystick (sdl_joystick.cpp), the waits (sdl_wait.cpp) and the
// tone synthesis (sdl_audio.cpp). Everything runs on the main thread except the audio callback.
#pragma once

#include <SDL.h>

#include <cstdint>

// What the user chose on the command line.
struct HostOptions {
    bool fullscreen = false;
    // Ctrl+F5 saves the picture as the monitor showed it, 4:3.
    bool screenshot_aspect = false;
    int scale = 0;         // window of scale x (320 x 240); 0: the largest that fits
    int mouse_speed = 100; // percent
    bool sound = true;
    long pool_kb = 0;           // 0: the default budget
    int fps = 0;                // playback frames a second; 0: the default
    int words = 0;              // command-line words other than a file; any selects the joystick
    bool joystick = false;      // --joystick
    bool recover = false;       // --recover
    const char* file = nullptr; // the animation file named on the command line
};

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
// Called by the polls and waits: puts the title back once a note in it has been shown long enough.
void video_title_tick();
// Ctrl+F5: saves the picture the window shows as the next zavotel-NNNN.png in the working
// directory; the title says where it went, or why it did not.
void video_save_screenshot();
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
// A presentation counts as activity for the idle back-off, as input does.
void input_note_activity();
// Ctrl+F10: gives the host pointer back; buttons the program saw down are let go.
void input_release_capture();
bool input_captured();
bool input_joystick_mode();

// The keyboard (sdl_keyboard.cpp). Each returns true when a character reached the program.
bool keyboard_key_down(const SDL_Keysym& key);
bool keyboard_text(const char* text);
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
// Stops the device once it has been quiet for a while, so that an idle program costs nothing.
void audio_idle();
