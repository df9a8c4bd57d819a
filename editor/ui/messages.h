// The menu bar, messages and errors on the top row, the status line, and the value entry.
#pragma once

constexpr int PREVIEW_NONE = 0;
constexpr int PREVIEW_FRAME = 1;
constexpr int PREVIEW_PALETTE = 2;

void draw_menu_bar();
void draw_status_line();
void show_message(const char* text);
void show_error(const char* text);
int prompt_number(const char* text, int max, int preview);
int read_typed_number();
void show_preview_hint();
