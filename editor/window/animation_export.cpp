#include "editor/window/animation_export.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "engine/pictures/frame_sequence.h"
#include "engine/pictures/indexed_image.h"
#include "engine/pictures/render_images.h"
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
    bool untold = false; // started, and its end not yet told by export_poll
    int pictures = 0;
    const char* label = "";
    std::string result;
    std::chrono::steady_clock::time_point last_note;
};

ExportState state;

// The frames drawn, kept as screen memory (16 KB a frame) and turned into pictures one at a time
// while they are encoded.
struct ExportPictures {
    std::vector<FrameBuffer> frames;
    bool mono;
    uint8_t colour_register;
    bool enlarge; // to 4:3, `scale` times as wide
    int scale;
};

IndexedImage picture_at(const ExportPictures& pictures, std::size_t i) {
    const IndexedImage exact =
        picture_image(pictures.frames[i], pictures.mono, pictures.colour_register);
    return pictures.enlarge ? enlarged_image(exact, pictures.scale, true) : exact;
}

// The worker: encodes the pictures and saves them under the next free number.
void write_export(SequenceSettings settings, std::string directory, ExportPictures pictures) {
    FrameSequence sequence;
    bool good = true;
    for (std::size_t i = 0; i < pictures.frames.size() && good; i++) {
        const IndexedImage image = picture_at(pictures, i);
        if (i == 0) {
            settings.width = image.width;
            settings.height = image.height;
            good = sequence.begin(settings);
        }
        good = good && sequence.add_frame(image);
        state.encoded = static_cast<int>(i + 1);
    }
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
    const int mode = video.video_mode;
    if (mode != VIDEO_MODE_COLOUR && mode != VIDEO_MODE_MONO) {
        note = std::string("no ") + label + " of the text screen";
        return false;
    }
    const int frames = std::min<int>(doc.frames.frame_count, MAX_FRAMES);
    if (frames <= 0) {
        note = std::string(label) + " not saved: there are no frames";
        return false;
    }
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
    const bool mono = mode == VIDEO_MODE_MONO;
    // Videos are 640 x 480, as the renderer makes them by default.
    ExportPictures pictures{std::vector<FrameBuffer>(static_cast<std::size_t>(frames)), mono,
                            video.colour_register, kind == ExportKind::mp4 || monitor_aspect,
                            kind == ExportKind::mp4 && !mono ? 2 : 1};
    // Drawn aside: the raster's and the fill's state are the editor's again afterwards.
    for (int f = 0; f < frames; f++)
        draw_frame_aside(doc.frames.entries[f], pictures.frames[static_cast<std::size_t>(f)]);
    state.encoded = 0;
    state.done = false;
    state.pictures = frames;
    state.label = label;
    state.result.clear();
    state.untold = true;
    state.last_note = std::chrono::steady_clock::now();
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
    if (now - state.last_note < PROGRESS_EVERY) return false;
    state.last_note = now;
    note = std::string("writing the ") + state.label + ": frame " +
           std::to_string(state.encoded.load()) + " of " + std::to_string(state.pictures);
    return true;
}

void export_wait() {
    if (state.worker.joinable()) state.worker.join();
}
