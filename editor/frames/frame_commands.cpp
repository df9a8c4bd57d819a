// The Frame menu's commands. The working table is refilled from a frame only after it has been
// emptied, so that objects no frame lists give their segments back.
#include "editor/frames/frame_commands.h"

#include <algorithm>
#include <cstring>

#include "engine/animation/frames.h"
#include "engine/document/document.h"
#include "editor/objects/object_commands.h"
#include "editor/objects/redraw.h"
#include "editor/ui/messages.h"

namespace {

bool is_frame(int index) {
    return index >= 0 && index < doc.frames.frame_count;
}

// The working table becomes frame `index`'s, which becomes the current frame.
void switch_to_frame(int index) {
    if (!is_frame(index)) return;
    empty_working_table();
    load_frame(index);
}

bool same_tables(const ObjectTable& a, const ObjectTable& b) {
    return a.object_count == b.object_count &&
           std::memcmp(a.entries, b.entries, a.object_count * sizeof(ObjectEntry)) == 0;
}

// Get First, Get Last, Get Prev. and Get Next: with frames, load frame `index`; then redraw.
// The workspace is not closed: its segments go with the redraw.
void get_frame(int index) {
    if (doc.frames.frame_count > 0) switch_to_frame(index);
    redraw_all();
}

} // namespace

void frame_add() {
    close_object();
    if (doc.objects.object_count == 0) return;
    store_frame();
    // The last frame becomes current; when the very first store failed there is none, and the
    // current frame stays 0 as in an empty table (never -1, which no command takes for a frame).
    doc.current_frame = static_cast<int16_t>(std::max(doc.frames.frame_count - 1, 0));
    // Also when the store failed: the objects that could not be stored are dropped.
    erase_workspace();
}

void frame_redraw() {
    close_object();
    if (!is_frame(doc.current_frame)) {
        close_and_redraw();
        return;
    }
    // Objects added since the frame was stored, the one just closed included, are dropped.
    switch_to_frame(doc.current_frame);
    redraw_all();
}

void frame_get_prev() {
    get_frame(std::max(doc.current_frame - 1, 0));
}

void frame_get_next() {
    get_frame(std::min(doc.current_frame + 1, doc.frames.frame_count - 1));
}

void frame_get_first() {
    get_frame(0);
}

void frame_get_last() {
    get_frame(doc.frames.frame_count - 1);
}

void frame_get_at(int index) {
    get_frame(std::clamp(index, 0, std::max(doc.frames.frame_count - 1, 0)));
}

void frame_get_number() {
    const int count = doc.frames.frame_count;
    const int n = count == 0 ? 0 : prompt_number("Enter frame # ?", count, PREVIEW_FRAME);
    if (n <= 0) {
        redraw_all();
        return;
    }
    // A typed number beyond the last frame selects the last frame.
    switch_to_frame(std::min(n, count) - 1);
    redraw_all();
}

void frame_update() {
    const int current = doc.current_frame;
    if (!is_frame(current)) {
        close_and_redraw();
        return;
    }
    const FrameEntry old = doc.frames.entries[current];
    if (store_frame_at(current) == 0) release_frame_list(old);
    redraw_all();
}

void frame_delete_range() {
    const int count = doc.frames.frame_count;
    if (count == 0) return;
    const int16_t current_before = doc.current_frame;
    const ObjectTable table_before = doc.objects;

    const int first = prompt_number("Enter starting frame # ?", count, PREVIEW_FRAME) - 1;
    doc.current_frame = static_cast<int16_t>(first);
    int last = first;
    if (first >= 0 && first < count) {
        last = std::min(prompt_number("to what frame # ?", count, PREVIEW_FRAME) - 1, count - 1);
    }
    if (first < 0 || first >= count || last < first) {
        // Cancelled: the frame current before stays current. A preview loaded another frame
        // into the working table; the current frame then comes back with it, so that table,
        // current frame and screen agree.
        doc.current_frame = std::clamp<int16_t>(current_before, 0, count - 1);
        if (same_tables(doc.objects, table_before)) {
            draw_menu_bar();
            return;
        }
        switch_to_frame(doc.current_frame);
        redraw_all();
        return;
    }
    delete_frames(first, last);
    doc.current_frame = static_cast<int16_t>(std::max(first - 1, 0));
    if (doc.frames.frame_count > 0) switch_to_frame(doc.current_frame);
    redraw_all();
}
