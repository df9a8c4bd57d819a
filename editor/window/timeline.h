// The timeline strip (F3): a row of small pictures of the frames along the bottom of the window
// image, each with its frame number under it, the current frame marked and kept in view. The
// pictures are drawn from the frame table into buffers of the strip's own (as the onion skin's
// ghosts are), so the document, the screen memory, screenshots and exports never hold them. A
// click on a picture asks the main loop to make that frame current (edit_request.h), as the Frame
// menu's Get does; a click on an end of the strip, or the wheel, scrolls it.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/window/frame_glance.h"
#include "engine/devices/video.h"
#include "engine/pictures/screen_image.h"

// The strip's geometry in window image pixels (640 x 200): the frames in view, each picture a
// tenth of the screen's size, laid in slots between the two ends that scroll.
constexpr int TIMELINE_SLOTS = 9;
constexpr int TIMELINE_SCALE = 10; // screen pixels a picture pixel takes across and down
constexpr int THUMBNAIL_WIDTH = SCREEN_IMAGE_WIDTH / TIMELINE_SCALE;   // 64
constexpr int THUMBNAIL_HEIGHT = SCREEN_IMAGE_HEIGHT / TIMELINE_SCALE; // 20
constexpr int TIMELINE_TOP = 168;                                      // the strip's first row
constexpr int TIMELINE_END_WIDTH = 14;                                 // each end's width
constexpr int TIMELINE_SLOT_WIDTH = 68;
constexpr int THUMBNAIL_TOP = TIMELINE_TOP + 3;
// Where the picture of the `slot`th frame in view starts, across.
constexpr int thumbnail_left(int slot) {
    return TIMELINE_END_WIDTH + slot * TIMELINE_SLOT_WIDTH + 2;
}

// The strip's colours around the pictures.
constexpr uint32_t TIMELINE_PAPER = 0x202020;
constexpr uint32_t TIMELINE_EDGE = 0x808080;
constexpr uint32_t TIMELINE_INK = 0xC0C0C0;
constexpr uint32_t TIMELINE_DIM = 0x505050;
constexpr uint32_t TIMELINE_CURRENT = 0xFFFF55;

// One frame's small picture: the value of each picture pixel (a colour-mode pixel value 0 .. 3, or
// a monochrome bit; every pixel of a colour-mode picture comes twice across), and what it was
// drawn from: the mode and each object's counts, colours and segment block number. Segment blocks
// never change, so the same numbers mean the same drawing.
struct Thumbnail {
    bool built = false;
    uint8_t values[THUMBNAIL_HEIGHT][THUMBNAIL_WIDTH]{};
    std::vector<uint64_t> source;
    FrameGlance glance; // what a quick look saw last: it settles most updates
};

struct TimelineState {
    bool shown = false;
    int first = 0;                     // the first frame in view
    int followed = -1;                 // the current frame the view last scrolled to
    bool drawn = false;                // the last composition held the strip
    std::vector<Thumbnail> thumbnails; // by frame index, built as frames come into view
    std::vector<uint64_t> scratch;     // the source being compared
    uint64_t builds = 0;               // pictures drawn since the start, for tests and benchmarks
    // What the strip looked like at the last update, to see that it changed.
    int shown_first = -1;
    int shown_current = -1;
    int shown_count = -1;
};

extern TimelineState timeline;

// Called by overlays_init: the strip hidden, no pictures.
void timeline_init();
// Called by the window's strip key (F3): shows the strip or hides it.
void toggle_timeline();

// Whether the strip lies over the window now: shown, and the screen in a graphics mode.
bool timeline_visible();

// Called by update_ghosts each time a host takes the screen for showing: keeps the current frame
// in view when it changed, and draws the pictures in view whose frames changed. True when what the
// strip adds to the window changed.
bool update_timeline();

// Called by window_button for every button press: while the strip shows (and no playback shows
// frames), a press with the arrow on the strip is the strip's: on a picture it asks the main loop
// for that frame, on an end it scrolls. True when the strip took the press.
bool timeline_takes_press();
// Called by the window's wheel and by a press on an end: the view moves `slots` frames on (less
// than 0: back), within the frame table.
void timeline_scroll(int slots);

// Called by compose_overlays after the ghosts: lays the strip over the bottom of the image, the
// pictures in the colours of `video_mode` with `colour_register`.
void compose_timeline(int video_mode, uint8_t colour_register, ScreenImage& image);

// Called by the strip and by tests: the small picture of `memory` shown in `video_mode` (colour or
// monochrome): each picture pixel takes the most frequent lit value of its 10 x 10 block of screen
// pixels (the larger on a tie), or 0 when none is lit.
void shrink_picture(const FrameBuffer& memory, int video_mode, Thumbnail& thumbnail);
