// The command table. Rows of the same menu follow each other in the order of the menu's items;
// a key with a menu item of the same effect shares its row.
#include "editor/ui/commands.h"

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "editor/files/directory.h"
#include "editor/files/path.h"
#include "editor/files/play_all.h"
#include "editor/files/store_recall.h"
#include "editor/frames/frame_commands.h"
#include "editor/frames/interp_commands.h"
#include "editor/frames/playback.h"
#include "editor/objects/object_commands.h"
#include "editor/objects/paint.h"
#include "editor/objects/redraw.h"
#include "editor/objects/transform_commands.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/shell.h"
#include "editor/ui/line_entry.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"

namespace {

// Key commands that are small variations of the menu's.
void toggle_xor_mode() {
    // Subtracting from 1 swaps 0 and 1, which relies on the flag already holding one of them. A
    // stored 2 would become 255 in this uint8_t, then 2 again, and never settle back on 0 or 1.
    raster.xor_mode = static_cast<uint8_t>(1 - raster.xor_mode);
}
void toggle_quick_status() {
    // While this is 0, main_loop_pass draws the status line on each pass; at 1 it skips that
    // drawing.
    shell.quick_status = static_cast<int16_t>(1 - shell.quick_status);
}
void toggle_step_mode() {
    shell.step_mode = static_cast<int16_t>(1 - shell.step_mode);
}
void colour_register_white() {
    // The same register value as palette number 16 in choose_palette, which writes the number less
    // one. Unlike that command, this one has no test for monochrome.
    set_colour_register(15);
}
// [ and ] switch only towards the other mode; in that mode already they do nothing at all.
void colour_mode_key() {
    // The test makes the key one-way, because set_colour_mode called in colour switches to
    // monochrome. The bracket is opened here rather than by the row's mark, so that a key press
    // with nothing to switch leaves the cursor mark and an open line alone; the row is therefore
    // Mark::own.
    if (display.display_mode == DISPLAY_MONO) run_bracketed(set_colour_mode);
}
void mono_mode_key() {
    // set_mono_mode has no test of its own: without this one, the key pressed in monochrome would
    // close the workspace into an object and redraw everything for no change.
    if (display.display_mode == DISPLAY_COLOUR) run_bracketed(set_mono_mode);
}
// The P key saves the screen itself; the Obj menu's item finds it saved by the pull-down.
void paint_key() {
    save_screen();
    paint();
}
// Separate from the menu's "Add", which runs frame_add alone, because the key also redraws the
// menu bar. Its row has no label, so run_command names the undo step "key +".
void frame_add_key() {
    frame_add();
    draw_menu_bar();
}
void line_delete_key() {
    line_delete();
    draw_menu_bar();
}
// quit_program does not return, so the steps that main_loop_pass takes after a command, such as
// recovery_tick, are not reached on this path.
void quit_command() {
    quit_program();
}

// The settings of the toggle items.
int rubber_band_on() {
    // line_mode holds a button, not a flag: BUTTON_NONE means pen mode and gives 0. The result
    // indexes the row's labels, so pen mode shows "*Rubberband", the mode that choosing the item
    // leads to.
    return shell.line_mode == BUTTON_NONE ? 0 : 1;
}
int boxes_on() {
    return shell.boxes_mode != 0;
}
int colour_on() {
    // Gives exactly 0 or 1, as an index into two labels must: in colour it is 1, which picks "*B &
    // W mode".
    return display.display_mode == DISPLAY_COLOUR;
}
int interp_shown_only() {
    // The comparison turns whatever nonzero value the setting holds into 1, so the label index
    // cannot leave the pair.
    return shell.show_interp_only != 0;
}
int manual_objects_on() {
    return shell.manual_objects != 0;
}

// A null setting function is what tells a plain row from a toggle, so the null labels beside it
// are not meant to be read.
constexpr ToggleLabels NO_TOGGLE{nullptr, {nullptr, nullptr}};

// A menu item, with its key and the help card's words for the key when it has one.
constexpr CommandRow item(MenuIndex menu, const char* label, Command run, int key = 0,
                          Mark mark = Mark::own, const char* card = nullptr,
                          ToggleLabels toggle = NO_TOGGLE) {
    // The row is filled by position, in the order of CommandRow's fields and not of these
    // parameters; a field added or moved there has to be matched here and in key().
    return {key, mark, menu, label, run, toggle, card};
}
constexpr CommandRow key(int key, Command run, Mark mark, const char* card) {
    // With no label, the row leaves the naming of its undo step to run_command: "Line" for the
    // blank, "End of line" for p, otherwise "key " and the character.
    return {key, mark, MENU_NONE, nullptr, run, NO_TOGGLE, card};
}

// A label also serves as the name of the undo step when the key runs the row: s records "Store",
// and b would record "*Boxes" whichever way it switches. Key rows are matched by exact character,
// so j and J are different commands. A row whose card is "" has to stay behind the row whose line
// it shares, as '.' does behind ','.
const CommandRow rows[] = {
    item(MENU_GENERAL, "Erase wrksp", erase_workspace, 'e', Mark::bracketed, "erase the workspace"),
    item(MENU_GENERAL, "Initialize", initialize),
    item(MENU_GENERAL, "Path name", set_path),
    item(MENU_GENERAL, "Recall", recall_menu),
    item(MENU_GENERAL, "Store", store_command, 's', Mark::bracketed, "store the animation"),
    item(MENU_GENERAL, "Delete", delete_file),
    item(MENU_GENERAL, "Quit", quit_command, 'q', Mark::none, "quit"),

    item(MENU_FRAME, "Add", frame_add),
    item(MENU_FRAME, "Redraw", frame_redraw),
    item(MENU_FRAME, "Get Prev.", frame_get_prev, ',', Mark::bracketed, "previous, next frame"),
    item(MENU_FRAME, "Get Next", frame_get_next, '.', Mark::bracketed, ""),
    item(MENU_FRAME, "Get First", frame_get_first),
    item(MENU_FRAME, "Get Last", frame_get_last),
    item(MENU_FRAME, "Get # ?", frame_get_number),
    item(MENU_FRAME, "Delete", frame_delete_range),
    item(MENU_FRAME, "Update", frame_update),
    item(MENU_FRAME, "Translate", translate_frame),

    item(MENU_OBJ, "Add", object_add),
    item(MENU_OBJ, "Delete", object_delete),
    item(MENU_OBJ, "Move", object_move),
    item(MENU_OBJ, "Change", object_change),
    item(MENU_OBJ, "Shrink/grow", shrink_grow_object, 'k', Mark::bracketed,
         "shrink or grow an object"),
    item(MENU_OBJ, "Rotate", rotate_object, 't', Mark::bracketed, "rotate an object"),
    item(MENU_OBJ, "Reflect x", reflect_x),
    item(MENU_OBJ, "Reflect y", reflect_y),
    item(MENU_OBJ, "Paint", paint),
    item(MENU_OBJ, "Smooth", smooth_object),
    item(MENU_OBJ, "To   temp", to_temp),
    item(MENU_OBJ, "+ to temp", add_to_temp),
    item(MENU_OBJ, "From temp", from_temp),

    item(MENU_LINE, "Delete", line_delete),
    item(MENU_LINE, "Grid size", ask_grid_size),
    item(MENU_LINE, "*Rubberband", toggle_line_mode, 0, Mark::own, nullptr,
         {rubber_band_on, {"*Rubberband", "*Pen mode"}}),
    item(MENU_LINE, "*Boxes", toggle_boxes, 'b', Mark::bracketed, "boxes on or off",
         {boxes_on, {"*Boxes", "*No Boxes"}}),

    item(MENU_SPECIAL, "Interp all", interp_all, 'J', Mark::bracketed,
         "in-betweens: all frames, one"),
    item(MENU_SPECIAL, "Interpolate", interp_one, 'j', Mark::bracketed, ""),
    // Built with the label of the other display mode, so that it stays true when the menus are
    // built again in monochrome.
    item(MENU_SPECIAL, nullptr, set_colour_mode, 0, Mark::own, nullptr,
         {colour_on, {"*Color mode", "*B & W mode"}}),
    item(MENU_SPECIAL, "Palette", choose_palette),
    item(MENU_SPECIAL, "*Save intrp", toggle_interp_saving, 'S', Mark::own,
         "in-betweens stored or shown", {interp_shown_only, {"*Show Intrp", "*Save Intrp"}}),
    item(MENU_SPECIAL, "*Auto obj", toggle_manual_objects, 'O', Mark::own,
         "each line an object, or not", {manual_objects_on, {"*Manual obj", "*Auto obj"}}),

    item(MENU_GO, "Animate", animate_command),
    item(MENU_GO, "Merge", merge_command),

    // Opened by the shrink command in the Obj menu's column; its items choose the axes.
    item(MENU_SHRINK, "Shrink x & y", shrink_both_axes),
    item(MENU_SHRINK, "Shrink x", shrink_x_axis),
    item(MENU_SHRINK, "Shrink y", shrink_y_axis),

    key('a', ask_angle, Mark::own, "the angle for rotating"),
    key('K', ask_growth, Mark::own, "the percentage for shrinking"),
    key('c', colour_register_white, Mark::own, "white background"),
    key('g', animate_key_command, Mark::bracketed, "play until a key or a button"),
    key('A', play_all_files, Mark::own, "play every file of the path"),
    key('&', step_animate_command, Mark::bracketed, "play with a frame step"),
    key('+', frame_add_key, Mark::bracketed, "store the drawing as a frame"),
    key('d', list_directory, Mark::own, "list the files of the path"),
    key('r', recall_key, Mark::bracketed, "recall a file"),
    key('1', fine_mode_command, Mark::own, "fine mode; h asks its level"),
    key('2', fine_mode_command, Mark::own, ""),
    key('3', fine_mode_command, Mark::own, ""),
    key('4', fine_mode_command, Mark::own, ""),
    key('5', fine_mode_command, Mark::own, ""),
    key('h', fine_mode_command, Mark::own, ""),
    key('i', toggle_step_mode, Mark::own, "stepped playback on/off"),
    key('l', line_delete_key, Mark::bracketed, "delete a line"),
    key('p', end_line_entry, Mark::own, "end the line"),
    key('P', paint_key, Mark::bracketed, "paint inside"),
    key('z', close_and_redraw, Mark::bracketed, "drawing to an object"),
    key('^', toggle_xor_mode, Mark::own, "XOR drawing on or off"),
    key('[', colour_mode_key, Mark::own, "colour, black and white"),
    key(']', mono_mode_key, Mark::own, ""),
    key('{', toggle_quick_status, Mark::own, "status line each pass"),
    key(' ', add_segment_command, Mark::tail, "add a segment"),
};

} // namespace

const CommandRow* find_key_command(int code) {
    // Rows without a key store 0, so without this test code 0 would match the first of them and
    // run "Initialize".
    if (code == 0) return nullptr;
    // The scan stops at the first match, so if two rows had the same key, the later one could not
    // be reached from the keyboard.
    for (const CommandRow& row : rows)
        if (row.key == code) return &row;
    // run_command answers this null with a beep and runs nothing.
    return nullptr;
}

// `count` must not be null, as it is written unchecked. The rows returned are the static table
// itself: they stay valid for the whole run and are not the caller's to free.
const CommandRow* command_rows(int* count) {
    *count = static_cast<int>(sizeof rows / sizeof rows[0]);
    return rows;
}
