#include "shell/menus.h"

MenuState menus;

void build_menus() {}
void check_menu_bar() {}
void pull_down(PullDownMenu&) {}
void mark_menu_item(int, int, int) {}
void toggle_manual_objects() {}
void toggle_interp_saving() {}
void set_menu_label(MenuIndex, int, const char*) {}
