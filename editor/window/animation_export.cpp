/*
 * Exports the pictures of an animation as one encoded file without holding up the caller during
 * encoding. A start draws all pictures on the calling thread, then moves them to a worker that
 * encodes and saves them. The two threads share one static state, so a single export runs at a
 * time. The caller has to keep polling: a poll gives progress notes, then joins the worker and
 * hands over the outcome once, and only after that can another export start.
 */
#include "editor/window/animation_export.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "editor/window/export_pictures.h"
#include "engine/pictures/frame_sequence.h"
#include "engine/pictures/screenshot.h"
#include "engine/video/video_module.h"

namespace {

constexpr auto PROGRESS_EVERY = std::chrono::seconds(1);

// The export running on its own thread. The worker alone writes `result` until it sets `done`;
// the main thread reads it after joining.
struct ExportState {
    std::thread worker;
    std::atomic<int> encoded{0};
    std::atomic<bool> done{false};
    // Touched by the main thread only; it stays set after the worker is done, so a result not yet
    // told can't be overwritten by a new start.
    bool untold = false; // started, and its end not yet told by export_poll
    int pictures = 0;
    const char* label = "";
    std::string result;
    std::chrono::steady_clock::time_point last_note;
};

ExportState state;

// The worker: encodes the pictures and saves them under the next free number.
void write_export(SequenceSettings settings, std::string directory, ExportPictures pictures) {
    FrameSequence sequence;
    bool good = true;
    for (std::size_t i = 0; i < pictures.frames.size() && good; i++) {
        const IndexedImage image = export_picture(pictures, i);
        if (i == 0) {
            // The sequence takes its size from the first picture, so it can begin only once that
            // one is made.
            settings.width = image.width;
            settings.height = image.height;
            good = sequence.begin(settings);
        }
        good = good && sequence.add_frame(image);
        state.encoded = static_cast<int>(i + 1);
    }
    // finish() stands left of && so that it runs even after a failed frame; the earlier failure
    // still counts.
    good = sequence.finish() && good;
    std::string path;
    if (!good) {
        state.result = std::string(state.label) + " not saved: " + sequence.why();
    } else if (save_numbered_file(directory.c_str(), sequence_extension(settings.kind),
                                  sequence.bytes(), path) != 0) {
        state.result = std::string(state.label) + " not saved: cannot write in " + directory;
    } else {
        state.result = "saved " + path;
    }
    // Must stay the last step: once this is set, the main thread joins and reads the result.
    state.done = true;
}

} // namespace

bool export_start(ExportKind kind, const char* directory, int fps, bool monitor_aspect,
                  std::string& note) {
    const SequenceKind sequence_kind = kind == ExportKind::mp4    ? SequenceKind::mp4
                                       : kind == ExportKind::apng ? SequenceKind::apng
                                       : kind == ExportKind::webp ? SequenceKind::webp
                                                                  : SequenceKind::gif;
    const char* label = sequence_label(sequence_kind);
    if (state.untold) {
        note = std::string(label) + " not started: the last export is still being written";
        return false;
    }
    ExportPictures pictures;
    if (!draw_export_pictures(kind, monitor_aspect, label, pictures, note)) return false;
    const int frames = static_cast<int>(pictures.frames.size());
    SequenceSettings settings;
    settings.kind = sequence_kind;
    settings.fps = fps;
    // The video encoder is a module of its own, loaded at the first video or APNG export.
    if (kind == ExportKind::mp4 || kind == ExportKind::apng) {
        std::string why;
        settings.video = video_module_load(why);
        if (settings.video == nullptr) {
            note = std::string(label) + " not saved: " + why;
            return false;
        }
    }
    // Every refusal returns above this point, leaving the state ready for another try.
    state.encoded = 0;
    state.done = false;
    state.pictures = frames;
    state.label = label;
    state.result.clear();
    state.untold = true;
    state.last_note = std::chrono::steady_clock::now();
    // The worker gets its own copy of the directory, since the caller's pointer may not outlive
    // this call. Assigning over a joinable thread would end the program; the untold check rules
    // that out, as export_poll joins before clearing it.
    state.worker = std::thread(write_export, settings, std::string(directory), std::move(pictures));
    note = std::string("writing the ") + label + " of " + std::to_string(frames) +
           (frames == 1 ? " frame" : " frames");
    return true;
}

bool export_poll(std::string& note) {
    if (!state.untold) return false;
    if (state.done) {
        export_wait();
        state.untold = false;
        note = state.result;
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    // With 3 of 12 pictures encoded, the note ends in "frame 3 of 12", at most once a second.
    if (now - state.last_note < PROGRESS_EVERY) return false;
    state.last_note = now;
    note = std::string("writing the ") + state.label + ": frame " +
           std::to_string(state.encoded.load()) + " of " + std::to_string(state.pictures);
    return true;
}

void export_wait() {
    // Harmless when nothing was started or the worker is already joined; the result still waits
    // for export_poll.
    if (state.worker.joinable()) state.worker.join();
}
