// The picture a host shows, taken once for every host: one record of the screen memory last taken
// for showing (with its mode and colours), and the decision when to take it again. A window host
// calls window_present whenever it may show the window (at its polls and rests); the call ticks the
// window, takes the screen when it or the window's image changed since the picture last shown, at
// most every WINDOW_PRESENT_INTERVAL_MS unless forced, and composes the image the host then puts
// on its display. Screenshots (Ctrl+F5) are taken from the same record, so they are the picture
// the user saw. The headless host takes its pictures into the record on its virtual clock.
#pragma once

#include <cstdint>

#include "editor/window/window.h"
#include "engine/devices/video.h"
#include "engine/pictures/screen_image.h"

// Unforced presentations come at most this often (250 a second); a change in between is deferred
// until window_picture_due_ms.
constexpr double WINDOW_PRESENT_INTERVAL_MS = 4.0;

// What a host's presentation is to do.
struct WindowPresentation {
    // The window's image to show now: the screen as just taken, with the window's overlays;
    // nullptr when there is nothing new to show (nothing changed, or a change is deferred).
    const ScreenImage* image = nullptr;
    // The title changed: window_title would give another text.
    bool title = false;
};

// Called by a host each time it may show the window, at `now_ms` of its clock: ticks the window
// (window_tick), then, when window_picture_dirty and either `force` or the last presentation was
// at least WINDOW_PRESENT_INTERVAL_MS ago, takes the screen as shown and composes it.
WindowPresentation window_present(double now_ms, bool force);

// window_present in two steps, for the headless host, which takes the screen at every showing and
// composes the image only when a test asks for it. window_picture_take ticks the window and takes
// the screen as window_present does; true when it took it.
bool window_picture_take(double now_ms, bool force);
// The image of the picture last taken (the screen as it stands before any was taken), composed
// with the window's overlays as they are now.
const ScreenImage& window_picture_compose();

// Called by a host's idle decisions and waits: true while the screen, its mode or colours, or the
// window's image differ from the picture last shown, or the picture was invalidated.
bool window_picture_dirty();
// Called by a host when its display lost the picture (a window event, a resize, a lost device):
// the next presentation shows it again, changed or not.
void window_picture_invalidate();
// Called by a host's waits: when the window next has something to do by itself, in the clock of
// window_present: a deferred presentation (WINDOW_PRESENT_INTERVAL_MS after the last one, while
// the picture is dirty) or a note to take down (window_due_ms), whichever comes first; a very
// large number when nothing is due.
double window_picture_due_ms();

// The screen memory last taken for showing, with its mode and colours; memory is nullptr before
// the first showing. Called by the screenshot key and the headless host's tests.
struct ShownPicture {
    const FrameBuffer* memory = nullptr;
    int video_mode = 0;
    uint8_t colour_register = 0;
};
ShownPicture window_shown_picture();

// Called by window_start: no picture shown yet.
void window_picture_reset();
