// The menu bar's pull-down menus.
#pragma once

#include "editor/ui/commands.h"

struct MenuItem {
    const char* label;
    Command handler;
};

constexpr int MENU_MAX_ITEMS = 13;

struct PullDownMenu {
    int item_count;
    int column; // in the monochrome mode's 80-column grid
    MenuItem items[MENU_MAX_ITEMS];
};

struct MenuState {
    PullDownMenu menus[MENU_COUNT];
};

extern MenuState menus;

// Called at start-up and by initialize: every menu's items from the command table's rows.
void build_menus();
// Called by the main loop on every pass: opens the menu under the cursor when the right button
// is down on the bar.
void check_menu_bar();
// Called by check_menu_bar and the shrink command: one pull-down interaction, running the chosen
// item's command before it returns.
void pull_down(PullDownMenu& menu);
// Called by tests that open menus as a user does: the cursor x band of the menu bar that opens
// menu `k` (both ends included); both 0 for a menu that no band opens.
void menu_bar_band(int k, int* left, int* right);
// Called by pull_down: writes the marker, or a blank when `unmark`, left of item `index`.
void mark_menu_item(int index, int unmark, int column);
// The O key and the Special menu's item 5.
void toggle_manual_objects();
// The S key and the Special menu's item 4.
void toggle_interp_saving();
// Called by every toggle command after its setting changed: its item's label becomes the one the
// setting now calls for.
void update_toggle_label(Command toggle);

// Where a pull-down sits in a display mode, in logical units and text columns.
struct MenuGeometry {
    int left, right, bottom; // the box: left and right sides, bottom edge; the top stays open
    int label_column;        // text column of the item labels
    int marker_column;       // text column of the arrow left of the marked item
};
// Called by pull_down and tests: the box and columns of `menu` in `display_mode`.
MenuGeometry menu_geometry(const PullDownMenu& menu, int display_mode);
