// The help card (F1): every key of the command table and of the window's own table with the words
// its row gives, and a few lines on the buttons, laid out in text cells over the whole window
// image. It is built from the two tables, so a new row is on the card without further work.
#pragma once

#include <string>
#include <vector>

#include "engine/pictures/screen_image.h"

// One line of the card: the keys (as "k", "1-5 h", "Ctrl+F5") and what they do. Rows that share
// a line give their keys one after the other, a key with the same modifiers as the one before it
// after a slash ("Ctrl+Up/Down").
struct HelpCardEntry {
    std::string keys;
    std::string words;
};

// Called by the card's layout and by tests: the entries of the command table's keys, then those
// of the window's keys, in table order.
const std::vector<HelpCardEntry>& help_card_entries();

// The card's text as drawn, one string per text row of the 640 x 200 image (25 rows of at most
// 80 cells; the first and the last lie on the card's edge).
const std::vector<std::string>& help_card_lines();

// Called by window_compose while the card shows: draws it over the whole image.
void compose_help_card(ScreenImage& image);
