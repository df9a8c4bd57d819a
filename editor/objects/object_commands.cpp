// The commands on the working drawing as a whole and on its objects: erase, start over, close,
// take back, delete, drag, and copy through the temp buffer.
#include "editor/objects/object_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "editor/objects/redraw.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"
#include "editor/ui/shell_state.h"
#include "editor/port/editor_port.h"

namespace {

// How long a pass of the drag shows the dragged copy before it is erased again.
constexpr int DRAG_HOLD_MS = 15;
// The largest record count a temp buffer can hold.
constexpr int TEMP_MAX_RECORDS = UINT16_MAX;

// Closes an open workspace into an object. False when it stays open (the object table is full,
// which close_object has signalled, or the pool is exhausted, which it has reported): a command
// that would load an object into the workspace then stops rather than overwrite the open
// segments.
bool workspace_closed() {
    close_object();
    return doc.workspace.seg_count == 0;
}

// Lets the user choose an object and loads a copy of it into the workspace; the object stays in
// the table. False, with the menu bar rewritten, when there is no object.
bool load_chosen_object() {
    load_object(choose_object());
    if (doc.workspace.seg_count != 0) return true;
    draw_menu_bar();
    return false;
}

uint8_t seeds_of(uint8_t colour1, uint8_t colour2) {
    return static_cast<uint8_t>((colour1 != 0) + (colour2 != 0));
}

// Moves the workspace so that record 0's first point lies at (x, y); every other point, seed
// record included, moves by the same amount. y fields keep their low 8 bits.
void move_workspace_to(int x, int y) {
    Workspace& ws = doc.workspace;
    const int dx = ws.records[0].x1 - x;
    const int dy = ws.records[0].y1 - y;
    for (int i = 0; i < ws.seg_count; ++i) {
        Segment& s = ws.records[i];
        s.x1 = static_cast<int16_t>(s.x1 - dx);
        s.y1 = static_cast<uint8_t>(s.y1 - dy);
        s.x2 = static_cast<int16_t>(s.x2 - dx);
        s.y2 = static_cast<uint8_t>(s.y2 - dy);
    }
}

Segment* new_temp_block(int records) {
    if (records > TEMP_MAX_RECORDS) return nullptr;
    return static_cast<Segment*>(pool_alloc(static_cast<std::size_t>(records) * sizeof(Segment)));
}

void set_temp(Segment* block, int records, uint8_t colour1, uint8_t colour2) {
    TempBuffer& temp = doc.temp;
    pool_release(temp.segments);
    temp.segments = block;
    temp.seg_count = static_cast<uint16_t>(records);
    temp.fill_color1 = colour1;
    temp.fill_color2 = colour2;
}

// Puts `count` temp records from `first` into the workspace with these colours.
void load_temp_piece(int first, int count, uint8_t colour1, uint8_t colour2) {
    Workspace& ws = doc.workspace;
    if (count > 0)
        std::memcpy(ws.records, doc.temp.segments + first,
                    static_cast<std::size_t>(count) * sizeof(Segment));
    ws.seg_count = static_cast<int16_t>(count);
    ws.fill_color1 = colour1;
    ws.fill_color2 = colour2;
    ws.seed_count = seeds_of(colour1, colour2);
}

} // namespace

void erase_workspace() {
    clear_screen();
    shell.fine_level = 0;
    shell.cursor_x = shell.anchor_x = shell.prev_cursor_x;
    shell.cursor_y = shell.anchor_y = shell.prev_cursor_y;
    shell.line_open = 0;
    empty_workspace();
    // Objects that no stored frame lists give their segments back as they leave the table.
    while (doc.objects.object_count > 0)
        remove_object(doc.objects.object_count - 1);
    draw_menu_bar();
}

void initialize() {
    empty_workspace();
    doc.current_frame = 0;
    doc.frames = FrameTable{};
    doc.objects = ObjectTable{};
    // The temp buffer survives: reset_storage keeps its records in a fresh block.
    reset_storage();
    shell.line_mode = BUTTON_NONE;
    shell.boxes_mode = 0;
    shell.show_interp_only = 1;
    shell.manual_objects = 1;
    build_menus();
    shell.grid_size = 1;
    erase_workspace();
}

// A workspace that cannot become an object (the table is full, the pool exhausted) stays open
// and is shown over the objects.
void object_add() {
    close_and_redraw();
}

void object_change() {
    if (!workspace_closed()) return;
    const int n = choose_object();
    load_object(n);
    remove_object(n);
    draw_menu_bar();
}

void object_delete() {
    if (!workspace_closed()) return;
    const int n = choose_object();
    remove_object(n);
    empty_workspace();
    redraw_all();
}

void object_move() {
    if (!workspace_closed()) return;
    const int n = choose_object();
    if (n == NO_OBJECT) return;
    load_object(n);
    if (doc.workspace.seg_count == 0) return;
    raster.xor_mode = 1;
    draw_workspace();
    // The first pass draws the object back at its old place, so it shows there and under the
    // pointer until the final redraw. Keys are not looked at; only a button ends the drag.
    while (pointer.button_state == BUTTON_NONE) {
        draw_workspace();
        const PointerPosition p = read_pointer();
        move_workspace_to(p.x, p.y);
        draw_workspace();
        // The copy is on the screen only from here to the next pass's erasing draw: hold the
        // picture so that it is seen.
        host_hold_picture(DRAG_HOLD_MS);
    }
    raster.xor_mode = 0;
    wait_button_release();
    // Without room for the moved copy (reported once, by replace_object) the object stays where
    // it was, and the copy is dropped.
    if (replace_object(n) != 0) {
        empty_workspace();
        redraw_all();
        return;
    }
    close_and_redraw();
}

void to_temp() {
    if (!workspace_closed() || !load_chosen_object()) return;
    Workspace& ws = doc.workspace;
    const int count = ws.seg_count;
    const uint8_t colour1 = ws.fill_color1;
    const uint8_t colour2 = ws.fill_color2;
    empty_workspace();
    Segment* block = new_temp_block(count);
    if (block == nullptr) {
        show_error("Mem alloc");
        return;
    }
    std::memcpy(block, ws.records, static_cast<std::size_t>(count) * sizeof(Segment));
    set_temp(block, count, colour1, colour2);
    close_and_redraw();
}

void add_to_temp() {
    if (!workspace_closed() || !load_chosen_object()) return;
    Workspace& ws = doc.workspace;
    const int kept = doc.temp.seg_count;
    const int count = ws.seg_count;
    Segment* block = new_temp_block(kept + count);
    if (block == nullptr) {
        show_error("Mem alloc");
        empty_workspace();
        return;
    }
    if (kept > 0)
        std::memcpy(block, doc.temp.segments, static_cast<std::size_t>(kept) * sizeof(Segment));
    std::memcpy(block + kept, ws.records, static_cast<std::size_t>(count) * sizeof(Segment));
    set_temp(block, kept + count, ws.fill_color1, ws.fill_color2);
    empty_workspace();
    close_and_redraw();
}

void from_temp() {
    if (!workspace_closed()) return;
    const TempBuffer& temp = doc.temp;
    const int total = temp.seg_count;
    // A temp buffer larger than the workspace is pasted as several objects of at most 500
    // records; the last one takes the colours, and with them its final record of seed points. The
    // paste is whole or not at all.
    const int pieces = (total + WORKSPACE_PLACES - 1) / WORKSPACE_PLACES;
    if (doc.objects.object_count + pieces > MAX_OBJECTS) {
        tone(TONE_OBJECTS_FULL);
        redraw_all();
        return;
    }
    const int16_t objects_before = doc.objects.object_count;
    for (int first = 0; first < total; first += WORKSPACE_PLACES) {
        const int count = std::min(WORKSPACE_PLACES, total - first);
        const bool last = first + count == total;
        load_temp_piece(first, count, last ? temp.fill_color1 : 0, last ? temp.fill_color2 : 0);
        if (close_object() != 0 || doc.workspace.seg_count != 0) {
            // close_object has reported the exhausted pool: the pieces already made go again.
            empty_workspace();
            while (doc.objects.object_count > objects_before)
                remove_object(doc.objects.object_count - 1);
            redraw_all();
            return;
        }
    }
    close_and_redraw();
}
