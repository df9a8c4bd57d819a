// The tracing picture: a picture the user draws over (a PNG or JPEG the host decoded), fitted
// into the window image with its aspect kept as the monitor shows the screen (4:3 over the 640 x
// 200 image, whose pixels are taller than wide) and laid under the drawing: on the background
// pixels only, each moved towards the picture by a faint or strong share. It is kept in a buffer
// of its own, so the screen memory, Paint and the fill, screenshots, exports and files never hold
// it. The window layer (window.h) drives it for every host.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/devices/video.h"
#include "engine/pictures/screen_image.h"

// How strongly the picture shows (F4 cycles off, faint, strong).
enum class TraceShare : uint8_t { off, faint, strong };

// How much of the picture's colour a background pixel takes, in 256ths, where the picture covers
// the pixel wholly: faint enough that the drawing stands out, strong for a dark or pale picture.
constexpr int TRACE_SHARE_FAINT = 80;
constexpr int TRACE_SHARE_STRONG = 160;

// Where the fitted picture lies in the window image, in image pixels.
struct TraceBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct TraceState {
    TraceShare share = TraceShare::off;
    bool present = false; // a picture was handed in
    TraceBox box;
    // The picture fitted into the box: four bytes an image pixel of the box (red, green, blue, and
    // how much of the pixel the picture covers: its alpha, averaged), rows top first.
    std::vector<uint8_t> fitted;
};

extern TraceState trace;

// Called by overlays_init: no picture, off.
void trace_init();

// Called by window_set_trace: fits the `width` x `height` picture `rgba` (four bytes a pixel,
// red, green, blue, alpha, rows top first; square pixels) into the window image and shows it
// faint, in place of any earlier one. Each image pixel takes the average of the picture's pixels
// it covers (their colours weighted by their alpha), so a large picture is shrunk smoothly and a
// small one is enlarged in blocks. False, and nothing changes, when a side is 0 or less.
bool trace_set(int width, int height, const uint8_t* rgba);

// Called by fitting and by tests: the box a `width` x `height` picture of square pixels takes in
// the window image, as large as fits with its aspect kept on a 4:3 screen, centred.
TraceBox trace_fit_box(int width, int height);

// Called by the window's tracing key (F4): off, faint, strong, then off again. Returns the new
// share; stays off while no picture was handed in.
TraceShare cycle_trace();
// The state in words for the window title: "" when off.
const char* trace_label();

// Called by compose_overlays before the ghosts: lays the picture on the image's background
// pixels (value 0 in `memory` as shown in `video_mode`) inside its box, in graphics modes only.
void compose_trace(const FrameBuffer& memory, int video_mode, ScreenImage& image);
