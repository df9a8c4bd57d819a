// Line entry: chains of segments (or boxes) from the anchor to the cursor go into the workspace,
// with the rubber band that follows the pointer while an entry is open, and the Line menu's
// settings.
#include "editor/ui/line_entry.h"

#include <algorithm>
#include <cstdint>

#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "editor/ui/console.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"
#include "editor/ui/shell_state.h"

namespace {

constexpr int16_t COMMAND_ADD = 32;
constexpr int SEGMENT_LIMIT = 499; // a single segment closes a workspace this full first
constexpr int BOX_LIMIT = 495;     // so does a box of four
constexpr int SEGMENT_COUNT_ROW = 24;
constexpr int SEGMENT_COUNT_COLUMN = 15;
constexpr int GRID_MAX = 30;

// A y field holds one byte and keeps the low 8 bits of a computed y, as every y of the document
// does. A y past the screen's edges (high-resolution mode near an edge) thus lands off the screen
// (200..255) and draws nothing, instead of on the status or menu row.
uint8_t stored_y(int y) {
    return static_cast<uint8_t>(y);
}

Segment make_segment(int x1, int y1, int x2, int y2) {
    return {static_cast<int16_t>(x1), stored_y(y1), static_cast<int16_t>(x2), stored_y(y2)};
}

// The seed record of a painted workspace is its last record; it stays last.
bool has_seed_record() {
    return doc.workspace.seed_count != 0 && doc.workspace.seg_count > 0;
}

// Index of the workspace's last segment, a record of seed points not counted; -1 when none.
int last_segment_index() {
    return doc.workspace.seg_count - 1 - (has_seed_record() ? 1 : 0);
}

// Puts `count` records at the end of the workspace's segments, ahead of a seed record.
void put_records(const Segment* records, int count) {
    Workspace& ws = doc.workspace;
    if (ws.seg_count < 0 || ws.seg_count + count > WORKSPACE_PLACES) return;
    int at = ws.seg_count;
    if (has_seed_record()) {
        --at;
        ws.records[at + count] = ws.records[at];
    }
    std::copy(records, records + count, ws.records + at);
    ws.seg_count = static_cast<int16_t>(ws.seg_count + count);
}

// The anchor and the cursor as the workspace holds them.
struct Shape {
    int x1, y1, x2, y2;
};
Shape stored_shape() {
    return {shell.anchor_x, stored_y(shell.anchor_y), shell.cursor_x, stored_y(shell.cursor_y)};
}

} // namespace

void add_segment_command() {
    shell.addition_stored = 1;
    if (!shell.line_open) return;
    const Shape s = stored_shape();
    const int last = last_segment_index();
    if (last >= 0) {
        const Segment& r = doc.workspace.records[last];
        if (r.x1 == s.x1 && r.y1 == s.y1 && r.x2 == s.x2 && r.y2 == s.y2) return;
    }
    append_entry();
    if (shell.quick_status == 1) {
        set_text_cursor(SEGMENT_COUNT_ROW, SEGMENT_COUNT_COLUMN);
        print_formatted("%3d", doc.workspace.seg_count);
    }
}

void append_entry() {
    Workspace& ws = doc.workspace;
    const bool box = shell.boxes_mode != 0;
    const int limit = box ? BOX_LIMIT : SEGMENT_LIMIT;
    if (ws.seg_count >= limit) {
        tone(TONE_WORKSPACE_FULL);
        close_object();
        draw_status_line();
    }
    // The object could not be made (the table is full, or memory ran out): the workspace keeps
    // its segments and the addition is refused rather than written past its last place.
    shell.addition_stored = ws.seg_count < limit;
    if (!shell.addition_stored) return;
    const Shape s = stored_shape();
    if (!box) {
        const Segment segment = make_segment(s.x1, s.y1, s.x2, s.y2);
        put_records(&segment, 1);
        return;
    }
    const Segment sides[4] = {
        make_segment(s.x1, s.y1, s.x2, s.y1),
        make_segment(s.x2, s.y1, s.x2, s.y2),
        make_segment(s.x2, s.y2, s.x1, s.y2),
        make_segment(s.x1, s.y2, s.x1, s.y1),
    };
    put_records(sides, 4);
}

void update_band() {
    raster.xor_mode = 1;
    draw_entry_shape(shell.anchor_x, shell.anchor_y, shell.prev_cursor_x, shell.prev_cursor_y);
    if (shell.command != COMMAND_ADD) {
        draw_entry_shape(shell.anchor_x, shell.anchor_y, shell.cursor_x, shell.cursor_y);
    } else if (shell.addition_stored) {
        // The finished segment or box, drawn as the workspace holds it.
        raster.xor_mode = 0;
        const Shape s = stored_shape();
        draw_entry_shape(s.x1, s.y1, s.x2, s.y2);
    } else {
        // A refused addition: the anchor's pixel is flipped back, so the picture is as it was
        // before the band, and the entry goes on from the cursor as if just opened there.
        draw_entry_shape(shell.anchor_x, shell.anchor_y, shell.anchor_x, shell.anchor_y);
    }
    raster.xor_mode = 0;
}

void end_line_entry() {
    if (!shell.line_open) return;
    raster.xor_mode = 1;
    // A band's erase from the anchor to the anchor itself flips the anchor pixel once for a
    // segment; this flip evens that out, so an entry ended right after it opened leaves no dot.
    // The same erase of a box flips the point four times and needs no such help.
    if (shell.boxes_mode == 0) xor_screen_pixel(shell.anchor_x, shell.anchor_y);
    // The band was drawn to the mark's position; the cursor keeps the pointer's newest position,
    // so that motion read in this pass moves the mark in this pass.
    draw_entry_shape(shell.anchor_x, shell.anchor_y, shell.prev_cursor_x, shell.prev_cursor_y);
    shell.line_open = 0;
    raster.xor_mode = 0;
    if (shell.manual_objects == 0) {
        close_object();
        draw_status_line();
    }
}

void draw_entry_shape(int x1, int y1, int x2, int y2) {
    if (shell.boxes_mode != 0)
        draw_rectangle(x1, y1, x2, y2);
    else
        draw_segment(x1, y1, x2, y2);
}

void toggle_line_mode() {
    if (shell.line_mode == BUTTON_NONE) {
        shell.line_mode = BUTTON_RIGHT;
    } else {
        shell.line_mode = BUTTON_NONE;
    }
    update_toggle_label(toggle_line_mode);
    draw_status_line();
}

void toggle_boxes() {
    shell.boxes_mode = static_cast<int16_t>(1 - shell.boxes_mode);
    update_toggle_label(toggle_boxes);
}

void ask_grid_size() {
    show_message("Enter Grid Size? ");
    print_formatted("(%d)", shell.grid_size);
    const int answer = prompt_number("", GRID_MAX, PREVIEW_NONE);
    // Enter alone, a key that is no digit, or a typed 0 keeps the grid as it was.
    if (answer >= 1) shell.grid_size = static_cast<int16_t>(std::min<int>(answer, INT16_MAX));
    draw_menu_bar();
}
