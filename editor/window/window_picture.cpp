#include "editor/window/window_picture.h"

#include <cstring>

#include "editor/window/overlays.h"
#include "editor/window/window.h"

namespace {

// The picture last taken for showing, and when.
struct PictureRecord {
    FrameBuffer memory{};
    uint8_t video_mode = 0;
    uint8_t colour_register = 0;
    bool taken = false; // memory holds a picture taken for showing
    bool stale = false; // the host's display lost it: the next presentation shows it again
    double last_present_ms = -1e9;
    // The overlays' generation of the image last composed; none composed yet.
    uint64_t composed_generation = ~0ull;
    ScreenImage image{};
};

PictureRecord record;

bool screen_differs() {
    return !record.taken || record.stale || record.video_mode != video.video_mode ||
           record.colour_register != video.colour_register ||
           std::memcmp(record.memory.bytes, screen.bytes, sizeof screen.bytes) != 0;
}

// Ticks the window and takes the screen when it is to be shown; `title` tells whether the title's
// text changed.
bool take(double now_ms, bool force, bool* title) {
    const WindowChanges changes = window_tick(now_ms);
    if (title != nullptr) *title = changes.title;
    if (!window_picture_dirty()) return false;
    if (!force && now_ms - record.last_present_ms < WINDOW_PRESENT_INTERVAL_MS)
        return false; // deferred: a later presentation shows it
    std::memcpy(record.memory.bytes, screen.bytes, sizeof screen.bytes);
    record.video_mode = video.video_mode;
    record.colour_register = video.colour_register;
    record.taken = true;
    record.stale = false;
    record.last_present_ms = now_ms;
    return true;
}

} // namespace

WindowPresentation window_present(double now_ms, bool force) {
    WindowPresentation presentation;
    if (take(now_ms, force, &presentation.title)) presentation.image = &window_picture_compose();
    return presentation;
}

bool window_picture_take(double now_ms, bool force) {
    return take(now_ms, force, nullptr);
}

const ScreenImage& window_picture_compose() {
    const ShownPicture shown = window_shown_picture();
    if (shown.memory != nullptr)
        window_compose(*shown.memory, shown.video_mode, shown.colour_register, record.image);
    else
        window_compose(screen, video.video_mode, video.colour_register, record.image);
    record.composed_generation = overlays.generation;
    return record.image;
}

bool window_picture_dirty() {
    return screen_differs() || overlays.generation != record.composed_generation;
}

void window_picture_invalidate() {
    record.stale = true;
}

double window_picture_due_ms() {
    double due = window_due_ms();
    const double deferred = record.last_present_ms + WINDOW_PRESENT_INTERVAL_MS;
    if (window_picture_dirty() && deferred < due) due = deferred;
    return due;
}

ShownPicture window_shown_picture() {
    ShownPicture shown;
    if (!record.taken) return shown;
    shown.memory = &record.memory;
    shown.video_mode = record.video_mode;
    shown.colour_register = record.colour_register;
    return shown;
}

void window_picture_reset() {
    // Field by field, so that no copy of the whole record (the image alone is 375 KiB) is made on
    // the stack.
    std::memset(record.memory.bytes, 0, sizeof record.memory.bytes);
    record.video_mode = 0;
    record.colour_register = 0;
    record.taken = false;
    record.stale = false;
    record.last_present_ms = -1e9;
    record.composed_generation = ~0ull;
}
