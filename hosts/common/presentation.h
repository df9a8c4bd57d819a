// When a host takes the screen for showing. The picture is consistent while the program rests (a
// delay, a tone, a hold, a wait for the display's refresh) and at the top of its polling loops.
// Some loops, though, poll in the middle of redrawing a mark: a menu's tracking erases the arrow,
// reads the pointer, draws the arrow again, then rests. Shown at that poll the arrow would flicker.
// So a poll shows the screen only when no rest has done so lately: loops that rest are shown at
// their rests, loops that never rest (the main loop, the value entry) at their polls.
#pragma once

#include <cstdint>

// A rest shows the picture for this long; polls within it leave the picture to the next rest.
constexpr uint64_t REST_KEEPS_PICTURE_MS = 40;

struct PresentationClock {
    bool rested = false;      // a rest has shown the picture
    uint64_t rest_end_ms = 0; // when the last rest ended
};

// Called by a host at every poll: whether the poll may show the screen now.
inline bool poll_may_show(const PresentationClock& clock, uint64_t now_ms) {
    return !clock.rested || now_ms - clock.rest_end_ms > REST_KEEPS_PICTURE_MS;
}

// Called by a host at the end of every rest.
inline void note_rest(PresentationClock& clock, uint64_t now_ms) {
    clock.rested = true;
    clock.rest_end_ms = now_ms;
}
