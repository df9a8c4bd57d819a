// Drawing the frames of playback: each frame is drawn whole into the off-screen buffer, by OR and
// with its fills, and then copied to the screen in one pass. The looping animation clears the
// buffer between frames; merging and stepping keep it, so the frames pile up. The frame rate
// lives here too, so that everything that shows frames paces them alike.
#pragma once

constexpr int FRAMES_PER_SECOND_DEFAULT = 12;
constexpr int FRAMES_PER_SECOND_MIN = 1;
constexpr int FRAMES_PER_SECOND_MAX = 60;

struct PlaybackState {
    int frames_per_second; // FRAMES_PER_SECOND_MIN .. FRAMES_PER_SECOND_MAX
    bool drawing = false;       // from begin_playback_drawing to end_playback_drawing
    bool playing_files = false; // while the directory player runs, between its files too
};

extern PlaybackState playback;

// Puts the frame rate back to its default and ends any playback drawing. The program's reset
// keeps the rate, as it keeps the pool's budget: both are host options.
void playback_init();

// Called by the hosts' overlays each time they take the screen for showing: true while playback,
// an in-between preview or the directory player shows frames, whose picture is the frames alone.
bool playback_showing();

// Called after each frame is copied to the screen: how long it stays there, in milliseconds.
int frame_period_ms();
// Called by playback: how many frames each step of `mode` moves on (mode when above 0, else 1).
int playback_step(int mode);
// Called by playback: true when `mode` keeps the buffer between frames (merge and frame steps).
bool playback_keeps_picture(int mode);

// Called at the start of playback, the in-between previews and the in-between run: drawing goes to
// the off-screen buffer, by OR, which is cleared.
void begin_playback_drawing();
// Called for each frame that playback, the in-between preview and run, and the value entry's frame
// preview show: loads frame `index` into the working table as the current frame (load_frame,
// which changes what the user edits) and draws its objects into draw_target over what is there;
// the workspace ends empty. An index outside the frame table does nothing. What draws a frame
// without loading it is draw_frame_entry (engine/document/draw.h).
void load_and_draw_frame(int index);
// Called after each frame of playback, the in-between preview and the in-between run is drawn:
// copies draw_target to the screen, where it stays one frame period.
void show_drawn_frame();
// Called at the end of each of them: drawing goes to the screen again and the workspace is empty.
void end_playback_drawing();
