// What the window lays over the picture a host shows, never into the screen memory: the onion skin
// (the frames before and after the current one as faint ghosts on the background) and the help
// card. The ghosts are drawn from the document's data into buffers of their own; screenshots and
// exports take the screen memory and so never hold them. The window layer (window.h) drives them
// for every host, so the headless host shows what the SDL host shows.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "editor/window/frame_glance.h"
#include "engine/pictures/screen_image.h"

enum class OnionSkin : uint8_t { off, previous, both };

// The tints the ghosts are mixed towards from the background colour, and how much of the tint a
// ghost pixel takes, in 256ths: faint on any background, previous and next told apart by hue.
constexpr uint32_t GHOST_TINT_PREVIOUS = 0xFF3030; // red
constexpr uint32_t GHOST_TINT_NEXT = 0x3090FF;     // blue
constexpr int GHOST_TINT_SHARE = 96;

// One ghost: a frame drawn in the display mode of its time, and what it was drawn from, so that a
// change of the frame, the frame table or the mode is seen by comparing the data alone.
struct Ghost {
    bool present = false;
    FrameBuffer picture{};
    std::vector<uint8_t> source; // the mode and the frame's objects with their records
    FrameGlance glance;
};

struct OverlayState {
    OnionSkin onion = OnionSkin::off;
    bool help_shown = false;
    Ghost previous;
    Ghost next;
    std::vector<uint8_t> scratch; // the source being compared
    // Counts every change of what the overlays add to the window, so a host sees when to show it
    // again although the screen memory stayed.
    uint64_t generation = 0;
};

extern OverlayState overlays;

// Called by window_start: onion skin off, no strip, no tracing picture, no card.
void overlays_init();

// Called by the window's onion-skin key (F2): off, then the previous frame, then previous and next,
// then off again. Returns the new state.
OnionSkin cycle_onion_skin();
// The state in words for the window title: "" when off.
const char* onion_skin_label();

// Called by the window's help key (F1): shows the card.
void show_help_card();
// Called by window_key and window_button for every press before it reaches the program: while the
// card shows, the press closes it and true says that it goes no further.
bool help_card_takes_input();

// Called by window_tick each time a host takes the screen for showing: brings the ghosts and the
// timeline strip (timeline.h) up to the document as it stands (none while playback, an in-between
// preview or the directory player shows frames, and none in text mode). Redraws a ghost only when
// its frame's data or the mode changed. True when what the ghosts or the strip add to the window
// changed.
bool update_ghosts();

// Called by window_compose after render_screen_image of the screen memory a host shows: lays the
// tracing picture (trace.h) and over it the ghosts on its background pixels, the ghosts in their
// tints, the timeline strip over the bottom, then the help card over everything.
// `memory`, `video_mode` and `colour_register` are what the image was rendered from.
void compose_overlays(const FrameBuffer& memory, int video_mode, uint8_t colour_register,
                      ScreenImage& image);
