// The pull-down menus: their constant tables, the menu bar's bands that open them, the tracking
// loop that marks the item under the pointer, and the two toggles that live in the Special menu.
#include "shell/menus.h"

#include <algorithm>

#include "devices/display.h"
#include "devices/pointer.h"
#include "devices/raster.h"
#include "devices/speaker.h"
#include "document/object_commands.h"
#include "document/redraw.h"
#include "shell/console.h"
#include "shell/line_entry.h"
#include "shell/shell.h"

MenuState menus;

namespace {

// The cursor may not go above the first item row while a menu is open.
constexpr int16_t MENU_TOP_Y = 8;
// The menu bar's rows, for the right button that opens a menu.
constexpr int MENU_BAR_LAST_Y = 11;
// Pause of each tracking pass.
constexpr int TRACKING_DELAY = 20;
// Character written left of the marked item: an arrow pointing right.
constexpr int MARKER_CHAR = 26;

constexpr int SPECIAL_DISPLAY_ITEM = 2;
constexpr int SPECIAL_INTERP_ITEM = 4;
constexpr int SPECIAL_OBJECTS_ITEM = 5;

// Commands this build does not provide yet answer with a short high beep, so a menu choice is
// never silent.
constexpr ToneSpec TONE_COMMAND_PENDING{3000, 2};
void command_pending() {
    tone(TONE_COMMAND_PENDING);
}

// Each menu's initial labels and handlers, item by item. The item arrays in `menus` are built
// from these, so a toggle can rewrite its label while these keep the initial one.
const char* const general_labels[] = {"Erase wrksp", "Initialize", "Path name", "Recall",
                                      "Store",       "Delete",     "Quit"};
const Command general_handlers[] = {erase_workspace, initialize,      command_pending,
                                    command_pending, command_pending, command_pending,
                                    quit_program};

const char* const frame_labels[] = {"Add",      "Redraw",  "Get Prev.", "Get Next", "Get First",
                                    "Get Last", "Get # ?", "Delete",    "Update",   "Translate"};
const Command frame_handlers[] = {
    command_pending, command_pending, command_pending, command_pending, command_pending,
    command_pending, command_pending, command_pending, command_pending, command_pending};

const char* const obj_labels[] = {"Add",       "Delete",    "Move",      "Change", "Shrink/grow",
                                  "Rotate",    "Reflect x", "Reflect y", "Paint",  "Smooth",
                                  "To   temp", "+ to temp", "From temp"};
const Command obj_handlers[] = {object_add,      object_delete,   object_move,     object_change,
                                command_pending, command_pending, command_pending, command_pending,
                                command_pending, command_pending, to_temp,         add_to_temp,
                                from_temp};

const char* const line_labels[] = {"Delete", "Grid size", "*Rubberband", "*Boxes"};
const Command line_handlers[] = {line_delete, ask_grid_size, toggle_line_mode, toggle_boxes};

const char* const special_labels[] = {"Interp all", "Interpolate", "*B & W mode",
                                      "Palette",    "*Save intrp", "*Auto obj"};
const Command special_handlers[] = {command_pending, command_pending,      set_colour_mode,
                                    command_pending, toggle_interp_saving, toggle_manual_objects};

const char* const go_labels[] = {"Animate", "Merge"};
const Command go_handlers[] = {command_pending, command_pending};

// The Shrink menu is opened by the shrink command in the Obj menu's column; its items choose the
// axes to shrink (both, x, y). Until the transforms provide that setting they only beep.
const char* const shrink_labels[] = {"Shrink x & y", "Shrink x", "Shrink y"};
const Command shrink_handlers[] = {command_pending, command_pending, command_pending};

struct MenuTable {
    int column;
    int item_count;
    const char* const* labels;
    const Command* handlers;
    int band_left, band_right; // cursor x that opens the menu from the bar; 0, 0: not on the bar
};

template <std::size_t N>
constexpr MenuTable table(int column, const char* const (&labels)[N], const Command (&handlers)[N],
                          int band_left, int band_right) {
    static_assert(N <= MENU_MAX_ITEMS);
    return {column, static_cast<int>(N), labels, handlers, band_left, band_right};
}

const MenuTable menu_tables[MENU_COUNT] = {
    table(4, general_labels, general_handlers, 17, 45),
    table(14, frame_labels, frame_handlers, 57, 85),
    table(24, obj_labels, obj_handlers, 97, 125),
    table(34, line_labels, line_handlers, 137, 165),
    table(44, special_labels, special_handlers, 177, 205),
    table(54, go_labels, go_handlers, 217, 245),
    table(24, shrink_labels, shrink_handlers, 0, 0),
};

// The cursor as the menu tracks it: straight from the pointer, never above the first item row.
void raise_cursor_to_items() {
    shell.cursor_y = std::max(shell.cursor_y, MENU_TOP_Y);
}

bool inside_box(const MenuGeometry& box) {
    return shell.cursor_y < box.bottom && box.left < shell.cursor_x && shell.cursor_x < box.right;
}

} // namespace

MenuGeometry menu_geometry(const PullDownMenu& menu, int display_mode) {
    const int c = menu.column;
    const int m = display_mode;
    MenuGeometry box{};
    box.left = (c - (m - 1)) * 4 - 8;
    box.right = box.left + 56 * m;
    box.bottom = menu.item_count * 8 + 12;
    box.label_column = c / m + m - 1;
    box.marker_column = c / m - 1;
    return box;
}

void build_menus() {
    for (int k = 0; k < MENU_COUNT; ++k) {
        const MenuTable& from = menu_tables[k];
        PullDownMenu& menu = menus.menus[k];
        menu = PullDownMenu{};
        menu.item_count = from.item_count;
        menu.column = from.column;
        for (int i = 0; i < from.item_count; ++i)
            menu.items[i] = {from.labels[i], from.handlers[i]};
    }
    // The display item names the other mode, so that rebuilding in monochrome keeps it true.
    set_menu_label(MENU_SPECIAL, SPECIAL_DISPLAY_ITEM,
                   display.display_mode == DISPLAY_COLOUR ? "*B & W mode" : "*Color mode");
}

void check_menu_bar() {
    if (pointer.button_state != BUTTON_RIGHT || shell.cursor_y > MENU_BAR_LAST_Y) return;
    for (int k = 0; k < MENU_COUNT; ++k) {
        const MenuTable& place = menu_tables[k];
        if (place.band_right == 0) continue;
        if (shell.cursor_x >= place.band_left && shell.cursor_x <= place.band_right) {
            pull_down(menus.menus[k]);
            return;
        }
    }
}

void pull_down(PullDownMenu& menu) {
    const MenuGeometry box = menu_geometry(menu, display.display_mode);
    const int last_item = menu.item_count - 1;

    end_line_entry();
    draw_cursor(shell.prev_cursor_x, shell.prev_cursor_y);
    save_screen();
    for (int i = 0; i < menu.item_count; ++i) {
        set_text_cursor(i + 1, box.label_column);
        write_text(menu.items[i].label);
    }
    raise_cursor_to_items();
    draw_cursor(shell.cursor_x, shell.cursor_y);
    draw_open_box(box.left, 0, box.right, box.bottom);
    wait_button_release();

    // A button seen at the top of a pass chooses the item marked in the pass before.
    int index = 0;
    bool chosen = false;
    for (;;) {
        if (pointer.button_state != BUTTON_NONE) {
            chosen = true;
            break;
        }
        mark_menu_item(index, 1, menu.column);
        draw_cursor(shell.cursor_x, shell.cursor_y);
        const PointerPosition p = read_pointer();
        shell.cursor_x = p.x;
        shell.cursor_y = p.y;
        raise_cursor_to_items();
        draw_cursor(shell.cursor_x, shell.cursor_y);
        index = std::min(shell.cursor_y / 8 - 1, last_item);
        mark_menu_item(index, 0, menu.column);
        delay(TRACKING_DELAY);
        if (!inside_box(box)) break;
    }
    wait_button_release();
    restore_screen();

    if (chosen && index >= 0 && menu.items[index].handler != nullptr) menu.items[index].handler();
    shell.prev_cursor_x = shell.cursor_x;
    shell.prev_cursor_y = shell.cursor_y;
    draw_cursor(shell.cursor_x, shell.cursor_y);
}

void mark_menu_item(int index, int unmark, int column) {
    set_text_cursor(index + 1, column / display.display_mode - 1);
    write_char(unmark ? ' ' : MARKER_CHAR);
}

void toggle_manual_objects() {
    shell.manual_objects = static_cast<int16_t>(1 - shell.manual_objects);
    set_menu_label(MENU_SPECIAL, SPECIAL_OBJECTS_ITEM,
                   shell.manual_objects == 1 ? "*Auto obj" : "*Manual obj");
}

void toggle_interp_saving() {
    shell.show_interp_only = static_cast<int16_t>(1 - shell.show_interp_only);
    set_menu_label(MENU_SPECIAL, SPECIAL_INTERP_ITEM,
                   shell.show_interp_only == 1 ? "*Save Intrp" : "*Show Intrp");
}

void set_menu_label(MenuIndex menu, int item, const char* label) {
    if (menu < 0 || menu >= MENU_COUNT) return;
    PullDownMenu& target = menus.menus[menu];
    if (item < 0 || item >= target.item_count) return;
    target.items[item].label = label;
}
