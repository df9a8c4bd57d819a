// Paint. The seed is recorded first, then the area around it is filled on the screen inside a
// frame drawn round the drawing area, which keeps the fill off the menu bar, the status line and
// the right margin; the frame is taken away again by exclusive OR.
#include "editor/objects/paint.h"

#include "engine/devices/display.h"
#include "engine/devices/fill.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "editor/objects/redraw.h"
#include "editor/objects/transform_commands.h"
#include "editor/ui/messages.h"
#include "editor/ui/shell_state.h"

namespace {

constexpr int COLOUR_BOUND = 3;
// The frame round the drawing area: below the menu bar's row, above the status line's.
constexpr int FRAME_TOP = 8;
constexpr int FRAME_BOTTOM = 191;
// Monochrome lines light only the pixel that colour 2 fills; a fill colour without that bit
// would have no boundary there.
constexpr int MONO_FILL_COLOUR = 2;

bool paints(int colour) {
    return colour >= 1 && colour <= COLOUR_BOUND;
}

// Records the seed (x, y) with the current fill colour in the workspace's seed record. A third
// seed, or a first one in a workspace without room for the record, is refused with a beep.
void record_seed(int16_t x, int16_t y) {
    Workspace& ws = doc.workspace;
    if (ws.seed_count == 0) {
        if (ws.seg_count >= WORKSPACE_PLACES) {
            tone(TONE_WORKSPACE_FULL);
            return;
        }
        ws.seed_count = 1;
        ws.fill_color1 = fill.fill_colour;
        ws.records[ws.seg_count] = Segment{x, static_cast<uint8_t>(y), 0, 0};
        ++ws.seg_count;
        return;
    }
    if (ws.seed_count == 1) {
        Segment& seed = ws.records[ws.seg_count - 1];
        ws.seed_count = 2;
        ws.fill_color2 = fill.fill_colour;
        seed.x2 = x;
        seed.y2 = static_cast<uint8_t>(y);
        return;
    }
    tone(TONE_TWO_SEEDS);
}

void draw_paint_frame() {
    draw_rectangle(0, FRAME_TOP, pointer.x_limit, FRAME_BOTTOM);
}

// Fills around (x, y) on the screen inside the frame; of the frame only its four corners stay,
// each combined twice by both passes.
void fill_inside_frame(int x, int y) {
    const uint8_t saved_xor = raster.xor_mode;
    raster.xor_mode = 0;
    draw_paint_frame();
    flood_fill(x, y);
    raster.xor_mode = 1;
    draw_paint_frame();
    raster.xor_mode = saved_xor;
}

// Stores the painted workspace as object `index`. Without room in the pool (reported once by
// replace_object) a reserved entry is given back and the workspace the user was drawing stays
// open as it was; a chosen object keeps its old seeds. Either way the screen shows the table.
void store_painted(int index, const Workspace& before) {
    const bool reserved = doc.objects.entries[index].segments == nullptr;
    if (replace_object(index) == 0) return;
    if (reserved) remove_object(index);
    doc.workspace.seg_count = 0;
    doc.workspace.seed_count = 0;
    redraw_all();
    if (!reserved) return;
    doc.workspace = before;
    draw_workspace();
}

} // namespace

int ask_fill_colour() {
    const int colour = prompt_number("Color ? ", COLOUR_BOUND, PREVIEW_NONE);
    set_fill_colour(colour);
    return colour;
}

void paint() {
    const bool colour_mode = display.display_mode == DISPLAY_COLOUR;
    int colour = 0;
    if (colour_mode) {
        colour = ask_fill_colour();
        restore_screen();
        if (!paints(colour)) {
            // Answered with 0 (Enter, or a key that is no digit) or above 3: nothing to paint.
            tone(TONE_NO_FILL_COLOUR);
            return;
        }
    }
    const Workspace before = doc.workspace;
    const FocalPoint seed = choose_focal_point();
    if (seed.index == NO_OBJECT) return;
    // The dialog's drawing filled the object's own seeds and so changed the fill colour.
    if (colour_mode) set_fill_colour(colour);
    if (!colour_mode && fill.fill_colour != MONO_FILL_COLOUR && fill.fill_colour != COLOUR_BOUND)
        set_fill_colour(MONO_FILL_COLOUR);
    restore_screen();
    record_seed(seed.x, seed.y);
    fill_inside_frame(seed.x, seed.y);
    store_painted(seed.index, before);
    draw_menu_bar();
    shell.cursor_x = shell.prev_cursor_x;
    shell.cursor_y = shell.prev_cursor_y;
    shell.anchor_x = shell.prev_cursor_x;
    shell.anchor_y = shell.prev_cursor_y;
}
