// The program's waits on a window host, in real time: delays, tones, the display's refresh, held
// pictures and the frames of playback. While one runs, input keeps arriving and the picture stays
// current, as the mouse's bytes kept arriving while the old program busy-waited. The loop is the
// same for the SDL and the web host (wait_loop.cpp defines the engine's host_delay, host_tone,
// host_wait_retrace and host_present_frame); each host gives it the services below.
#pragma once

// Provided by the host that uses these waits.
// The host's clock in milliseconds, fractional.
double wait_host_now_ms();
// Takes in the waiting input and hands the program what it may have now; true when a key or a
// button change reached it.
bool wait_host_pump();
// Sleeps until `deadline_ms` at the latest, sooner when input arrives or the host has something
// due, then pumps; returns what the pump returned.
bool wait_host_sleep(double deadline_ms);
// Shows the screen if it changed (or at once, when `force`d), as the host's presentation does.
void wait_host_present(bool force);
// Starts a tone of `hz` for `ms` (silent frequencies do nothing) without waiting for it.
void wait_host_start_tone(double hz, int ms);

// Called by the host's host_hold_picture (the editor's): shows the screen and holds it for up to
// `ms`, ending as soon as a key or a button change reached the program.
void wait_hold_picture(int ms);

// Called by the host's polls: whether a poll may show the screen now, not while a recent rest of
// the program (a delay, a tone, a hold or a refresh wait) has shown it.
bool wait_poll_may_show();
