// The animation's export in the browser build, linked in place of
// editor/window/animation_export.cpp: the frames are drawn and sized as the desktop's export
// draws them (editor/window/export_pictures.h), then handed to the page's encoders
// (web_export.js) a few at a time at the program's polls, so that the editor goes on meanwhile
// and the page never waits long. The GIF, the animated PNG and the WebP hold the desktop's
// pictures exactly; the video is H.264 in MP4 where the browser encodes it, else VP9 or VP8 in
// WebM. The file becomes a numbered download (zavotel-0001.gif and upwards).
#include <string>
#include <utility>

#include "editor/window/animation_export.h"
#include "editor/window/export_pictures.h"
#include "engine/pictures/frame_timing.h"
#include "hosts/web/web_downloads.h"
#include "hosts/web/web_host.h"

namespace {

constexpr double PROGRESS_EVERY_MS = 1000.0;
// The longest a poll spends handing pictures to the page.
constexpr double TURN_MS = 8.0;

struct WebExport {
    bool running = false; // started, and its end not yet told by export_poll
    const char* label = "";
    ExportPictures pictures;
    std::size_t given = 0;
    ExportKind kind = ExportKind::gif;
    int fps = 12;
    int encoded = 0;
    double last_note_ms = 0.0;
    // The last poll's turn ran out before the page was asked again: the next poll asks it at
    // once, as no event of the page's may come for it.
    bool wants_more = false;
};

WebExport state;

const char* export_label(ExportKind kind) {
    switch (kind) {
    case ExportKind::gif:
        return "GIF";
    case ExportKind::mp4:
        return "video";
    case ExportKind::apng:
        return "APNG";
    case ExportKind::webp:
        return "WebP";
    }
    return "";
}

// How long picture `index` shows: centiseconds in a GIF, milliseconds in a WebP (an animated
// PNG and a video show each for one frame period).
int picture_delay(std::size_t index) {
    const int i = static_cast<int>(index);
    if (state.kind == ExportKind::webp)
        return webp_frame_start(i + 1, state.fps) - webp_frame_start(i, state.fps);
    return gif_frame_delay(i, state.fps);
}

// The page's answer, with `note` at the end.
int page_state(std::string* note) {
    char text[512] = "";
    const int answer = web_js_export_state(&state.encoded, text, sizeof text);
    if (note != nullptr) *note = text;
    return answer;
}

} // namespace

bool export_start(ExportKind kind, const char*, int fps, bool monitor_aspect, std::string& note) {
    const char* label = export_label(kind);
    if (state.running) {
        note = std::string(label) + " not started: the last export is still being written";
        return false;
    }
    ExportPictures pictures;
    if (!draw_export_pictures(kind, monitor_aspect, label, pictures, note)) return false;
    const IndexedImage first = export_picture(pictures, 0);
    const int frames = static_cast<int>(pictures.frames.size());
    state.pictures = std::move(pictures);
    state.running = true;
    state.label = label;
    state.given = 0;
    state.kind = kind;
    state.fps = fps;
    state.encoded = 0;
    state.last_note_ms = host_now_ms();
    web_js_export_begin(static_cast<int>(kind), first.width, first.height, fps,
                        first.palette.data(), static_cast<int>(first.palette.size()), frames);
    note = std::string("writing the ") + label + " of " + std::to_string(frames) +
           (frames == 1 ? " frame" : " frames");
    return true;
}

bool export_poll(std::string& note) {
    if (!state.running) return false;
    const double start = host_now_ms();
    std::string end;
    int answer = page_state(&end);
    state.wants_more = false;
    while (answer == WEB_EXPORT_WANTS && state.given < state.pictures.frames.size()) {
        const IndexedImage image = export_picture(state.pictures, state.given);
        web_js_export_frame(image.pixels.data(), picture_delay(state.given));
        state.given++;
        if (host_now_ms() - start >= TURN_MS) {
            state.wants_more = true;
            break;
        }
        answer = page_state(&end);
    }
    if (answer == WEB_EXPORT_DONE) {
        state.running = false;
        state.wants_more = false;
        state.pictures.frames.clear();
        note = end;
        return true;
    }
    const double now = host_now_ms();
    if (now - state.last_note_ms < PROGRESS_EVERY_MS) return false;
    state.last_note_ms = now;
    note = std::string("writing the ") + state.label + ": frame " + std::to_string(state.encoded) +
           " of " + std::to_string(state.pictures.frames.size());
    return true;
}

bool export_wants_turn() {
    return state.running && state.wants_more;
}

// The page's export cannot be waited for: the page's encoders run only while the program
// gives the browser its turn.
void export_wait() {}
