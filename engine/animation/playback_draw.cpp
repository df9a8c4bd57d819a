/*
 * Stages frames off screen and paces their showing. begin_playback_drawing redirects the shared
 * raster target, load_and_draw_frame adds a frame there, and show_drawn_frame copies the result
 * out. end_playback_drawing must follow, or later drawing stays off screen.
 */
#include "engine/animation/playback_draw.h"

#include <algorithm>

#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "engine/port/engine_port.h"

PlaybackState playback = {FRAMES_PER_SECOND_DEFAULT};

void playback_init() {
    playback = PlaybackState{FRAMES_PER_SECOND_DEFAULT};
}

bool playback_showing() {
    return playback.drawing || playback.playing_files;
}

int frame_period_ms() {
    // The lower bound also keeps the divisor below from being zero.
    const int fps =
        std::clamp(playback.frames_per_second, FRAMES_PER_SECOND_MIN, FRAMES_PER_SECOND_MAX);
    // Adding half the divisor rounds to the nearest millisecond: 60 gives 1030 / 60 = 17, where
    // plain division gives 16.
    return (1000 + fps / 2) / fps;
}

int playback_step(int mode) {
    return mode > 0 ? mode : 1;
}

bool playback_keeps_picture(int mode) {
    return mode > 0;
}

void begin_playback_drawing() {
    raster.xor_mode = 0; // by OR, so that the fills are painted
    // Set before the clear, which acts on the current target.
    raster.draw_target = &offscreen_buffer;
    clear_draw_target();
    playback.drawing = true;
}

void load_and_draw_frame(int index) {
    if (index < 0 || index >= doc.frames.frame_count) return;
    load_frame(index);
    draw_frame_entry(doc.frames.entries[index], *raster.draw_target);
    empty_workspace();
}

void show_drawn_frame() {
    copy_to_screen();
    host_present_frame(frame_period_ms());
}

void end_playback_drawing() {
    raster.draw_target = &screen;
    doc.workspace.seg_count = 0;
    doc.workspace.seed_count = 0;
    playback.drawing = false;
}
