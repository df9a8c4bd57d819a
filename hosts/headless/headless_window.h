// The headless host's window keys and services (headless_window.cpp, the editor's part): the
// window's own keys pressed by tests, and what the window asked of its host.
#pragma once

#include <string>

#include "editor/window/window.h"

// A press of a key without a character (a function key, or a key with Ctrl or Alt) with these
// modifiers: it goes to window_key, and no further.
void headless_window_key(WindowKey key, unsigned modifiers = 0);
// A button pressed where the card may show: true when the press closed the card (a test then
// sends the program no packet for it).
bool headless_window_button();
// How often the window asked for full screen (or back) and for the pointer to be let go.
int headless_fullscreen_toggles();
int headless_pointer_releases();
// The window title as a window host would show it, the host's words being "headless".
std::string headless_window_title();
