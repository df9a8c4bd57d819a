// Putting the whole document on the screen, with the menu bar and status line around it. Picking:
// objects are flashed in turn until the user accepts one, and single segments are found by their
// midpoints for the Line menu's Delete.
#include "editor/objects/redraw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "editor/objects/object_commands.h"
#include "editor/ui/console.h"
#include "editor/ui/messages.h"
#include "editor/ui/shell_state.h"
#include "editor/port/editor_port.h"

namespace {

// How long each state of a flashing object is held on the screen. Drawing an object twice by XOR
// takes microseconds, so without the hold the user would never see it vanish.
constexpr int FLASH_HOLD_MS = 100;
// The blink of the segment under the pointer in line_delete: its off state lasts this long.
constexpr int BLINK_OFF_DELAY = 70;
// line_delete pauses this many delay units after each deletion, so that holding the left button
// deletes one segment after another at a pace the user can follow.
constexpr int REPEAT_DELETE_DELAY = 100;
// line_delete's cursor mark starts here, so that the first reading of the pointer counts as
// motion and picks the segment nearest to it.
constexpr int16_t DELETE_START = 1;

// Steps shared by every full redraw: the screen cleared, fine positioning ended, and each object
// of the working table drawn from its entry in order, later ones over earlier ones. The workspace
// is not touched.
void draw_all_objects() {
    clear_screen();
    shell.fine_level = 0;
    for (int i = 0; i < doc.objects.object_count; i++)
        draw_object(doc.objects.entries[i], *raster.draw_target);
}

// The pointer continues from the cursor's position, where the bracket draws the mark next.
void follow_cursor() {
    shell.prev_cursor_x = shell.cursor_x;
    shell.prev_cursor_y = shell.cursor_y;
    place_pointer(shell.cursor_x, shell.cursor_y);
}

// A full redraw that keeps an open workspace open: the objects, then the workspace drawn over
// them. Used when the workspace cannot become an object (the table is full, or the pool is
// exhausted), so that its segments are neither lost nor hidden.

// The redraw line_delete uses: the workspace becomes an object for it when there is room, and
// stays open beside the full table otherwise (without the full-table beep, since nothing is
// refused).
void redraw_for_edit() {
    if (doc.objects.object_count >= MAX_OBJECTS) {
        redraw_keeping_workspace();
        return;
    }
    close_and_redraw();
}

// Takes the object that the last closing appended out of the table again, but only when the
// closing really appended one.
void take_back_added_object(int count_before) {
    if (doc.objects.object_count != count_before + 1) return;
    remove_object(count_before);
}

bool flash_button_down() {
    return pointer.button_state == BUTTON_LEFT || pointer.button_state == BUTTON_RIGHT;
}

enum class FlashAnswer { accept, next };

// Flashes the object loaded in the workspace (xor_mode is 1) until a key or a button answers.
// Each state is held for a moment so that it shows; a hold is entered only while no button is
// down and ends when one changes, so even a short click is seen, and the candidate is always
// back on the screen when the answer is taken.
FlashAnswer flash_until_answer() {
    for (;;) {
        int key = key_available();
        if (key != 0) {
            read_key();
            return key == ' ' ? FlashAnswer::next : FlashAnswer::accept;
        }
        if (flash_button_down()) break;
        draw_workspace();
        if (!flash_button_down()) host_hold_picture(FLASH_HOLD_MS);
        draw_workspace();
        if (!flash_button_down()) host_hold_picture(FLASH_HOLD_MS);
    }
    const FlashAnswer answer =
        pointer.button_state == BUTTON_LEFT ? FlashAnswer::accept : FlashAnswer::next;
    wait_button_release();
    return answer;
}

void draw_record(int index) {
    if (index < 0 || index >= workspace_used()) return;
    const Segment& s = doc.workspace.records[index];
    draw_segment(s.x1, s.y1, s.x2, s.y2);
}

// The segment under the pointer blinks: off for a while, then on again. The on state lasts until
// the next display refresh, when the next pass takes it off again.
void blink_record(int index) {
    wait_retrace();
    draw_record(index);
    delay(BLINK_OFF_DELAY);
    wait_retrace();
    draw_record(index);
}

// The deleting loop of line_delete; the workspace holds only real segments and they are on the
// screen, drawn by XOR. Ends on a key, the right button, or when no segment is left.
void delete_under_pointer() {
    int16_t last_x = DELETE_START;
    int16_t last_y = DELETE_START;
    int highlighted = doc.workspace.seg_count > 1 ? 1 : 0;
    draw_cursor(last_x, last_y);
    for (;;) {
        if (key_available()) {
            read_key();
            return;
        }
        PointerPosition p = read_pointer();
        shell.cursor_x = p.x;
        shell.cursor_y = p.y;
        if (p.x == last_x && p.y == last_y) {
            blink_record(highlighted);
        } else {
            draw_cursor(last_x, last_y);
            last_x = p.x;
            last_y = p.y;
            draw_cursor(last_x, last_y);
            highlighted = nearest_segment(shell.cursor_x, shell.cursor_y);
        }
        if (pointer.button_state == BUTTON_LEFT) {
            // No wait for the release: holding the button deletes one segment after another.
            delete_segment(highlighted);
            if (doc.workspace.seg_count == 0) return;
            delay(REPEAT_DELETE_DELAY);
            highlighted = nearest_segment(shell.cursor_x, shell.cursor_y);
        } else if (pointer.button_state == BUTTON_RIGHT) {
            return;
        }
    }
}

} // namespace

void redraw_keeping_workspace() {
    draw_all_objects();
    draw_workspace();
    draw_menu_bar();
    follow_cursor();
}

void redraw_all() {
    draw_all_objects();
    empty_workspace();
    draw_menu_bar();
    follow_cursor();
}

void close_and_redraw() {
    close_object();
    // A workspace that could not be closed (full table, exhausted pool) has been reported by
    // close_object; it stays open and is shown over the objects.
    if (doc.workspace.seg_count != 0) {
        redraw_keeping_workspace();
        return;
    }
    redraw_all();
    empty_workspace();
}

int choose_object() {
    close_object();
    // The workspace could not become an object (close_object has sounded the full table or
    // reported the pool): its segments would be overwritten by the candidates, so nothing is
    // chosen and the workspace stays as it is.
    if (doc.workspace.seg_count != 0) return NO_OBJECT;
    const int count = doc.objects.object_count;
    int n = count - 1;
    if (count < 2) {
        load_object(n);
        return n;
    }
    show_message("Right button will flash objects");
    if (display.display_mode == DISPLAY_MONO) write_text(", Left will choose the flashing one");
    for (;;) {
        load_object(n);
        wait_button_release();
        raster.xor_mode = 1;
        const FlashAnswer answer = flash_until_answer();
        raster.xor_mode = 0;
        if (answer == FlashAnswer::accept) return n;
        // The newest object flashes first; the others follow backwards, wrapping around.
        n = n == 0 ? count - 1 : n - 1;
    }
}

int nearest_segment(int x, int y) {
    const int used = workspace_used();
    if (used == 0) return -1;
    // The measure halves each difference before squaring it (taking the floor, so it is
    // one-sided); its largest value on the screen is far below 65535. Far off-screen segments
    // score 65535 instead of wrapping round to a small distance.
    uint32_t best = 65535;
    int result = 0;
    for (int i = 0; i < used; i++) {
        const Segment& s = doc.workspace.records[i];
        const int64_t mx = (int64_t{s.x1} + s.x2) >> 1;
        const int64_t dx = (mx - x) >> 1;
        const int64_t my = (int64_t{s.y1} + s.y2) >> 1;
        const int64_t dy = (my - y) >> 1;
        const uint32_t d = static_cast<uint32_t>(std::min<int64_t>(dx * dx + dy * dy, 65535));
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

void delete_segment(int index) {
    Workspace& ws = doc.workspace;
    const int used = workspace_used();
    if (index < 0 || index >= used) return;
    ws.seg_count = static_cast<int16_t>(used - 1);
    const Segment& s = ws.records[index];
    draw_segment(s.x1, s.y1, s.x2, s.y2);
    std::memmove(&ws.records[index], &ws.records[index + 1],
                 static_cast<size_t>(used - 1 - index) * sizeof(Segment));
}

void line_delete() {
    Workspace& ws = doc.workspace;
    bool from_object = false;
    if (ws.seg_count == 0) {
        object_change();
        if (ws.seg_count == 0) return;
        from_object = true;
    }
    // A single record is deleted without asking.
    if (ws.seg_count == 1) {
        empty_workspace();
        close_and_redraw();
        return;
    }
    wait_button_release();
    const uint8_t saved_xor = raster.xor_mode;
    raster.xor_mode = 1;

    // Everything is redrawn by XOR and without fills, so that drawing a segment once more later
    // leaves exactly the rest of the picture, crossings and shared end points included.
    Workspace kept = ws;
    int count_before = doc.objects.object_count;
    redraw_for_edit();
    show_message("Left button deletes, Right will exit");
    take_back_added_object(count_before);
    // Only real segments are offered: a painted workspace loses its seeds here.
    const int used = std::clamp<int>(kept.seg_count, 0, WORKSPACE_PLACES);
    const int offered = kept.seed_count != 0 ? used - 1 : used;
    std::memcpy(ws.records, kept.records, static_cast<size_t>(offered) * sizeof(Segment));
    ws.seg_count = static_cast<int16_t>(offered);
    ws.seed_count = 0;

    delete_under_pointer();

    raster.xor_mode = saved_xor;
    const int remaining = ws.seg_count;
    std::memcpy(kept.records, ws.records, static_cast<size_t>(remaining) * sizeof(Segment));
    count_before = doc.objects.object_count;
    redraw_for_edit();
    // Segments taken from an object stay an object, now the newest one.
    if (from_object) return;
    // Otherwise the edited segments go back into the workspace.
    if (remaining > 0 && doc.objects.object_count == count_before + 1) {
        remove_object(count_before);
        std::memcpy(ws.records, kept.records, static_cast<size_t>(remaining) * sizeof(Segment));
        ws.seg_count = static_cast<int16_t>(remaining);
        ws.seed_count = 0;
    }
    draw_menu_bar();
}
