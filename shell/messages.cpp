/*
 * Nothing is drawn or read here; both number functions return 0 immediately.
 */
#include "shell/messages.h"

void draw_menu_bar() {}
void draw_status_line() {}
void show_message(const char*) {}
void show_error(const char*) {}
int prompt_number(const char*, int, int) { return 0; }
int read_typed_number() { return 0; }
void show_preview_hint() {}
