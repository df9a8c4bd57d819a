// The transforms of one object about a focal point, the smoothing of one object, and the shift
// of the whole working drawing. Each works on a copy in the workspace and stores it back in the
// object's place, then redraws the screen.
#include "editor/objects/transform_commands.h"

#include <algorithm>
#include <cmath>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "engine/document/spline.h"
#include "engine/document/transform.h"
#include "editor/objects/redraw.h"
#include "editor/ui/console.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"
#include "editor/ui/shell_state.h"
#include "editor/port/editor_port.h"

TransformState transform;

namespace {

constexpr int ANGLE_BOUND = 360;
constexpr int GROWTH_BOUND = 500;
constexpr int AXES_BOTH = SCALE_X | SCALE_Y;
// The Shrink submenu opens with the pointer at its top left corner, in the Obj menu's column.
constexpr int16_t SHRINK_MENU_X = 96;
constexpr int16_t SHRINK_MENU_Y = 0;
// Where the focal point's coordinates are shown: the bottom row, left of the status line. Its y
// is shown counted upwards from the status line's top.
constexpr int FOCAL_ROW = 24;
constexpr int FOCAL_Y_BASE = 192;
// How long each pass of the focal point's tracking shows its mark: drawn and erased within one
// pass, it would otherwise never reach the display.
constexpr int FOCAL_HOLD_MS = 15;
// Translate shifts by the anchor's offset from this point.
constexpr int TRANSLATE_ORIGIN = 100;

// The object a command changes, loaded in the workspace: an open workspace is it, and gets a new
// entry reserved at the end of the table; otherwise the user chooses one. NO_OBJECT when there is
// nothing (no object), or no room for the entry (the full table has been signalled and the open
// workspace stays as it is).
int object_to_change() {
    if (doc.workspace.seg_count != 0) return reserve_object();
    const int index = choose_object();
    load_object(index);
    return doc.workspace.seg_count != 0 ? index : NO_OBJECT;
}

int16_t snap_to_grid(int v) {
    const int grid = std::max<int>(shell.grid_size, 1);
    return static_cast<int16_t>((v / grid) * grid);
}

// Stores the changed workspace as object `index` and redraws the screen. Without room in the
// pool (reported once, by replace_object) nothing is stored: a chosen object stays as it was and
// the changed copy is dropped; an open workspace gives its reserved entry back and stays open as
// it was before the change, shown over the objects.
void store_result(int index, const Workspace& before) {
    const bool reserved = doc.objects.entries[index].segments == nullptr;
    if (replace_object(index) == 0) {
        close_and_redraw();
        return;
    }
    if (reserved) remove_object(index);
    redraw_all();
    if (!reserved) return;
    doc.workspace = before;
    draw_workspace();
}

// Runs `change` on every workspace record, the seed record included so that the seeds follow the
// object, then stores the result.
template <typename Change> void change_and_store(int index, Change change) {
    const Workspace before = doc.workspace;
    change(doc.workspace.records, workspace_used());
    store_result(index, before);
}

// The cursor mark is drawn at the cursor, which becomes its position.
void mark_cursor() {
    shell.prev_cursor_x = shell.cursor_x;
    shell.prev_cursor_y = shell.cursor_y;
    draw_cursor(shell.cursor_x, shell.cursor_y);
}

// The focal point of shrink/grow and the reflections is kept.
void keep_focal_point(const FocalPoint& f) {
    transform.focal_x = f.x;
    transform.focal_y = f.y;
}

} // namespace

void transform_init() {
    transform = TransformState{};
    transform.rotate_angle = 45;
    transform.rotate_radians = 0.0;
    transform.growth_factor = 0.75;
    transform.shrink_axes = 0;
}

FocalPoint choose_focal_point() {
    const int index = object_to_change();
    if (index == NO_OBJECT) return {0, 0, NO_OBJECT};
    show_message("Move cursor to desired focal point");
    if (display.display_mode == DISPLAY_MONO) write_text(", push a button to start");
    wait_button_release();
    const PointerPosition start = read_pointer();
    int16_t fx = start.x;
    int16_t fy = start.y;
    // A button ends the tracking and is left down for the caller; a key ends it and is used up.
    while (pointer.button_state == BUTTON_NONE && !key_available()) {
        const PointerPosition p = read_pointer();
        fx = snap_to_grid(p.x);
        fy = snap_to_grid(p.y);
        draw_cursor(fx, fy);
        set_text_cursor(FOCAL_ROW, 0);
        print_formatted("%3d %3d", fx, FOCAL_Y_BASE - fy);
        host_hold_picture(FOCAL_HOLD_MS);
        draw_cursor(fx, fy);
    }
    if (console.lookahead != 0) read_key();
    draw_workspace();
    show_message("Calculating . . .");
    return {fx, fy, index};
}

void ask_angle() {
    show_message("Angle (positive is clockwise) ?");
    const int v = prompt_number("", ANGLE_BOUND, PREVIEW_NONE);
    transform.rotate_angle = static_cast<int16_t>(v);
    transform.rotate_radians = v * deg_to_rad;
    draw_menu_bar();
}

void ask_growth() {
    show_message("Enter % for growth/shrinkage ?");
    const int v = prompt_number("", GROWTH_BOUND, PREVIEW_NONE);
    transform.growth_factor = v / 100.0;
    draw_menu_bar();
}

void rotate_object() {
    ask_angle();
    const FocalPoint f = choose_focal_point();
    if (f.index == NO_OBJECT) return;
    const double c = std::cos(transform.rotate_radians);
    const double s = std::sin(transform.rotate_radians);
    change_and_store(f.index, [&](Segment* records, int count) {
        rotate_records(records, count, f.x, f.y, c, s);
    });
}

void shrink_grow_object() {
    ask_growth();
    // The pointer is put at the Obj menu's top left corner, and taken from there at once: the
    // mouse hands out a new position only after a packet, and a mouse at rest sends none, so the
    // submenu would otherwise see the old position outside its box and close before any choice.
    place_pointer(SHRINK_MENU_X, SHRINK_MENU_Y);
    pointer.packets_ready = 1;
    // Both axes unless the submenu chooses otherwise.
    transform.shrink_axes = AXES_BOTH;
    mark_cursor();
    pull_down(menus.menus[MENU_SHRINK]);
    mark_cursor();
    const FocalPoint f = choose_focal_point();
    if (f.index == NO_OBJECT) return;
    keep_focal_point(f);
    change_and_store(f.index, [&](Segment* records, int count) {
        scale_records(records, count, f.x, f.y, transform.growth_factor, transform.shrink_axes);
    });
}

void shrink_both_axes() {
    transform.shrink_axes = AXES_BOTH;
}
void shrink_x_axis() {
    transform.shrink_axes = SCALE_X;
}
void shrink_y_axis() {
    transform.shrink_axes = SCALE_Y;
}

void reflect_x() {
    const FocalPoint f = choose_focal_point();
    if (f.index == NO_OBJECT) return;
    keep_focal_point(f);
    change_and_store(f.index,
                     [&](Segment* records, int count) { reflect_records_x(records, count, f.x); });
}

void reflect_y() {
    const FocalPoint f = choose_focal_point();
    if (f.index == NO_OBJECT) return;
    keep_focal_point(f);
    change_and_store(f.index,
                     [&](Segment* records, int count) { reflect_records_y(records, count, f.y); });
}

void translate_frame() {
    // An open workspace becomes an object first; one that cannot (the full table has been
    // signalled, the exhausted pool reported) stays open and nothing moves.
    close_object();
    if (doc.workspace.seg_count != 0) return;
    const int dx = shell.anchor_x - TRANSLATE_ORIGIN;
    const int dy = shell.anchor_y - TRANSLATE_ORIGIN;
    shell.cursor_x = static_cast<int16_t>(dx);
    shell.cursor_y = static_cast<int16_t>(dy);
    // Each object is shifted and stored back in its place, in table order. Without room for a
    // shifted copy (reported once) the objects from there on stay where they were.
    for (int i = 0; i < doc.objects.object_count; ++i) {
        load_object(i);
        shift_records(doc.workspace.records, workspace_used(), dx, dy);
        if (replace_object(i) != 0) break;
    }
    empty_workspace();
    redraw_all();
}

void smooth_object() {
    const int index = object_to_change();
    if (index == NO_OBJECT) return;
    Workspace& ws = doc.workspace;
    const Workspace before = ws;
    const int used = workspace_used();
    // A seed record is no vertex: it stays out of the curve and is kept as the last record, so
    // that the object's fills survive.
    const bool seeded = ws.seed_count != 0;
    const int segments = seeded ? used - 1 : used;
    if (segments > SMOOTH_MAX_RECORDS) {
        show_error("Too many points");
        store_result(index, before);
        return;
    }
    show_message("Calculating . . .");
    int count = segments > 0 ? smooth_records(before.records, segments, ws.records) : 0;
    if (seeded) ws.records[count++] = before.records[used - 1];
    ws.seg_count = static_cast<int16_t>(count);
    store_result(index, before);
}
