// When each picture of an animated file starts and how long it lasts at a frame rate, rounded so
// that the running sum of the pictures' times never drifts from the true time. The frame sequence
// (engine/pictures/frame_sequence.h) writes its GIFs and WebPs by these, and so does the browser
// build's export (hosts/web/web_export.cpp), so that both show the same timing.
#pragma once

// Called for each picture of a GIF: the delay of picture `index` (0-based) in centiseconds at
// `fps` frames a second.
inline int gif_frame_delay(int index, int fps) {
    const auto at = [fps](long i) { return static_cast<int>((200 * i + fps) / (2 * fps)); };
    return at(index + 1L) - at(index);
}

// Called for each picture of a WebP: the start of picture `index` (0-based) in milliseconds at
// `fps` frames a second, rounded.
inline int webp_frame_start(int index, int fps) {
    return static_cast<int>((2000L * index + fps) / (2L * fps));
}
