// Shared declarations of the web host's parts: the entry and the files kept in the browser
// (web_main.cpp, web_files.cpp), the canvas (web_video.cpp), input and the program's polls
// (web_input.cpp), the files opened from the page's panel, drops and links (web_panel.cpp), what
// the shared waits ask of the host (web_wait.cpp), and what the browser build has in place of the
// desktop's screenshot files and export (web_screenshot.cpp, web_export.cpp). The window around
// the screen is the window layer's (editor/window/window.h). The browser side of each is in
// web_library.js (the panel's, the links' and the offline page's in web_panel.js); everything runs
// on the page's one thread, and the program's waits and polls give the browser its turn (the
// build's asynchronous unwinding).
#pragma once

#include <cstdint>

// The browser side (web_library.js).
extern "C" {
// Mounts the kept files on /zavotel and reads them in; 0 when they could be read.
int web_js_mount();
// Hands the file at the absolute `path` inside /zavotel to the browser's store as it now stands
// (its data, or its absence), after the program changed it.
void web_js_keep(const char* path);
// Sleeps up to `ms` (0: only lets the browser run), ending early when an event arrives.
void web_js_sleep(int ms);
// The oldest waiting event: type, then two values (WebEvent); 0 when none waits.
int web_js_take_event(int* event);
// The canvas's size: two ints of device pixels, then two doubles of page pixels.
struct WebCanvasSize {
    int width;
    int height;
    double page_width;
    double page_height;
};
void web_js_canvas_size(WebCanvasSize* size);
// Draws `w` x `h` RGBA pixels from `data`, rows `stride` pixels apart, at (x, y) of the canvas.
void web_js_draw(const uint32_t* data, int stride, int x, int y, int w, int h);
void web_js_tone(double hz, int ms);
// Offers `w` x `h` RGBA pixels as the PNG download `name`.
void web_js_screenshot(const uint32_t* data, int w, int h, const char* name);
// The window's title for the page's title, and its current note ("" when none) for the key line.
void web_js_title(const char* title, const char* note);
// Full screen on or off; the pointer let go.
void web_js_toggle_fullscreen();
void web_js_release_pointer();
// Whether the page's address asks for the recovery copy (?recover).
int web_js_recover_requested();
void web_js_ended(int status);
// The page's panel, links and drops (web_panel.js). The oldest file the page asked to open, its
// absolute path into `path` (room for `size` bytes); 0 when none waits.
int web_js_take_open(char* path, int size);
// The animation's bytes as a Store of it writes them (none: no frame yet), for the link the page
// makes of them.
void web_js_link(const uint8_t* data, int size);
// The program is about to run: the link the page was opened from, if any, is read and its
// animation asked to be opened, and the page's files are kept for use offline.
void web_js_started();
}

// Event types as web_library.js queues them. A key's character -1 is one the program cannot
// take; a capture's 2 says the browser refused it, so that the pointer's position drives the
// arrow from then on.
enum WebEventType {
    WEB_KEY = 1,        // a: the character (0: none), b: the WindowKey | the modifiers << 16
    WEB_BUTTON = 2,     // a: the button bit (1 left, 2 right, 4 middle), b: 1 down, 0 up
    WEB_MOTION = 3,     // a, b: the motion in 256ths of a page pixel, x right, y down
    WEB_CAPTURE = 4,    // a: 1 the pointer is captured, 0 it was let go, 2 refused
    WEB_INVALIDATE = 5, // the canvas needs the whole picture again
    WEB_RECOVERY_COPY = 6, // the page went out of sight: the recovery copy takes the work now
    WEB_TRACE = 7, // a, b: a dropped picture's size, its pixels in WEB_TRACE_PICTURE; a 0: it
                   // could not be decoded, its name and the reason in WEB_TRACE_FAILURE

    WEB_POSITION = 8, // a, b: the pointer's place on the picture in 65536ths of its width and
                      // height (the pointer not captured, a touch or a pen)
    WEB_OPEN = 10, // a file to open, its path from web_js_take_open (the panel, a drop, a link)
    WEB_LINK = 11, // the page makes a link: the animation's bytes to web_js_link
};

// Where the page leaves a dropped picture's pixels (four bytes a pixel, rows top first) and, for
// one it could not decode, its name, a newline and the reason.
constexpr const char* WEB_TRACE_PICTURE = "/tmp/trace.rgba";
constexpr const char* WEB_TRACE_FAILURE = "/tmp/trace.failure";

struct WebEvent {
    int type;
    int a;
    int b;
};

// The page's panel, links and drops (web_panel.cpp). Called by the input (web_input.cpp) for each
// event as it arrives, which it takes at once when it is theirs: a file to open becomes the main
// loop's open request, a link is given the animation's bytes. False for any other event.
bool panel_event(const WebEvent& e);

// The export (web_export.cpp). Called by the input's idle decision (web_input.cpp): true when
// the last poll's turn ran out before the page was asked again, so that the program must not
// sleep: the page may take more pictures or have finished, and no event of its says so. (The
// page's encoders wake the program themselves when they take a picture or finish later.)
bool export_wants_turn();

// The host's clock in milliseconds, fractional.
double host_now_ms();

// The canvas (web_video.cpp). Draws the image window_present gives
// (editor/window/window_picture.h): the screen when it or the window's image changed since the
// last presentation, at most every 4 ms unless `force`d.
void video_present(bool force);
// The canvas lost the picture: the next presentation draws it whole.
void video_invalidate();
// Ticks the window layer (its ghosts, its notes) and hands its title to the page when it changed.
void video_tick();
// The page's title and key line say whether the pointer is captured.
void video_update_title();
// The size of the picture on the page, for the pointer's mapping.
void video_picture_size(double* width, double* height);

// Input (web_input.cpp). Takes in every waiting event and hands the program what it may have now;
// true when a key or a button change reached it.
bool input_pump();
// Sleeps up to `ms` or until an event arrives, then pumps.
bool input_wait(int ms);
// True while input is queued in the host but held back (a button change waits its turn).
bool input_pending();
bool input_captured();
// True once the browser refused to capture the pointer: its position on the picture draws.
bool input_absolute();
