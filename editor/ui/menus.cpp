// The pull-down menus: built from the command table, the menu bar's bands that open them, the
// tracking loop that marks the item under the pointer, and the two toggles of the Special menu.
#include "editor/ui/menus.h"

#include <algorithm>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "editor/ui/commands.h"
#include "editor/ui/console.h"
#include "editor/ui/line_entry.h"
#include "editor/ui/shell_state.h"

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

// Where each menu sits: its column, and the cursor x band of the bar that opens it (0, 0: not
// on the bar).
struct MenuPlace {
    int column;
    int band_left, band_right;
};

const MenuPlace menu_places[MENU_COUNT] = {
    {4, 17, 45},    {14, 57, 85},   {24, 97, 125}, {34, 137, 165},
    {44, 177, 205}, {54, 217, 245}, {24, 0, 0},
};

// The label a row's item is built with.
const char* built_label(const CommandRow& row) {
    if (row.label != nullptr || row.toggle.setting == nullptr) return row.label;
    return row.toggle.label[row.toggle.setting() != 0];
}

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
        menus.menus[k] = PullDownMenu{};
        menus.menus[k].column = menu_places[k].column;
    }
    int count = 0;
    const CommandRow* rows = command_rows(&count);
    for (int r = 0; r < count; ++r) {
        const CommandRow& row = rows[r];
        if (row.menu == MENU_NONE) continue;
        PullDownMenu& menu = menus.menus[row.menu];
        if (menu.item_count >= MENU_MAX_ITEMS) continue;
        menu.items[menu.item_count++] = {built_label(row), row.run};
    }
}

void check_menu_bar() {
    if (pointer.button_state != BUTTON_RIGHT || shell.cursor_y > MENU_BAR_LAST_Y) return;
    for (int k = 0; k < MENU_COUNT; ++k) {
        const MenuPlace& place = menu_places[k];
        if (place.band_right == 0) continue;
        if (shell.cursor_x >= place.band_left && shell.cursor_x <= place.band_right) {
            pull_down(menus.menus[k]);
            return;
        }
    }
}

void menu_bar_band(int k, int* left, int* right) {
    *left = *right = 0;
    if (k < 0 || k >= MENU_COUNT) return;
    *left = menu_places[k].band_left;
    *right = menu_places[k].band_right;
}

void pull_down(PullDownMenu& menu) {
    const MenuGeometry box = menu_geometry(menu, display.display_mode);
    const int last_item = menu.item_count - 1;

    // A menu opened is a command of its own, whether or not an item is chosen.
    shell.step_name = "";
    begin_bracket();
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
        if (button_down()) {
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

    if (chosen && index >= 0 && menu.items[index].handler != nullptr) {
        shell.step_name = menu.items[index].label;
        menu.items[index].handler();
    }
    end_bracket();
}

void mark_menu_item(int index, int unmark, int column) {
    set_text_cursor(index + 1, column / display.display_mode - 1);
    write_char(unmark ? ' ' : MARKER_CHAR);
}

void toggle_manual_objects() {
    shell.manual_objects = static_cast<int16_t>(1 - shell.manual_objects);
    update_toggle_label(toggle_manual_objects);
}

void toggle_interp_saving() {
    shell.show_interp_only = static_cast<int16_t>(1 - shell.show_interp_only);
    update_toggle_label(toggle_interp_saving);
}

void update_toggle_label(Command toggle) {
    int count = 0;
    const CommandRow* rows = command_rows(&count);
    int items[MENU_COUNT] = {};
    for (int r = 0; r < count; ++r) {
        const CommandRow& row = rows[r];
        if (row.menu == MENU_NONE) continue;
        const int item = items[row.menu]++;
        if (row.run != toggle || row.toggle.setting == nullptr) continue;
        PullDownMenu& menu = menus.menus[row.menu];
        if (item < menu.item_count)
            menu.items[item].label = row.toggle.label[row.toggle.setting() != 0];
    }
}
