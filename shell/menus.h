// The menu bar's pull-down menus.
#pragma once

#include "shell/shell.h"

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

enum MenuIndex {
    MENU_GENERAL,
    MENU_FRAME,
    MENU_OBJ,
    MENU_LINE,
    MENU_SPECIAL,
    MENU_GO,
    MENU_SHRINK,
    MENU_COUNT
};

struct MenuState {
    PullDownMenu menus[MENU_COUNT];
};

extern MenuState menus;

void build_menus();
void check_menu_bar();
void pull_down(PullDownMenu& menu);
void mark_menu_item(int index, int unmark, int column);
void toggle_manual_objects();
void toggle_interp_saving();
// Sets the label of one item; the toggles of other parts use it.
void set_menu_label(MenuIndex menu, int item, const char* label);

// Where a pull-down sits in a display mode, in logical units and text columns.
struct MenuGeometry {
    int left, right, bottom; // the box: left and right sides, bottom edge; the top stays open
    int label_column;        // text column of the item labels
    int marker_column;       // text column of the arrow left of the marked item
};
MenuGeometry menu_geometry(const PullDownMenu& menu, int display_mode);
