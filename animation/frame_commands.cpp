// The Frame menu's commands. The working table is refilled from a frame only after it has been
// emptied, so that objects no frame lists give their segments back.
#include "animation/frame_commands.h"

#include "document/document.h"
#include "document/object_commands.h"
#include "document/redraw.h"

namespace {

bool is_frame(int index) {
    return index >= 0 && index < doc.frames.frame_count;
}

// The working table becomes frame `index`'s, which becomes the current frame.
void switch_to_frame(int index) {
    if (!is_frame(index)) return;
    for (int i = 0; i < doc.objects.object_count; i++)
        release_segments(i);
    doc.objects.object_count = 0;
    load_frame(index);
}

} // namespace

void frame_add() {
    close_object();
    if (doc.objects.object_count == 0) return;
    store_frame();
    doc.current_frame = static_cast<int16_t>(doc.frames.frame_count - 1);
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

void frame_get_first() {
    if (doc.frames.frame_count > 0) switch_to_frame(0);
    redraw_all();
}
