// The command table: every command of the editor is one row, with the key that runs it, the menu
// item that runs it, or both. The main loop looks keys up here and the pull-down menus are built
// from it, so a new command is one new row.
#pragma once

// A command: no arguments, no result.
using Command = void (*)();

// How a key command treats the cursor mark and an open line entry.
enum class Mark {
    none,      // q and the empty command
    own,       // leaves the picture and an open entry as they are, or handles them itself
    bracketed, // the entry is ended and the mark erased first, the mark drawn again after
    tail,      // the blank: the pass's tail finishes the addition
};

// The seven pull-down menus; MENU_NONE marks a row that is no menu item.
enum MenuIndex {
    MENU_GENERAL,
    MENU_FRAME,
    MENU_OBJ,
    MENU_LINE,
    MENU_SPECIAL,
    MENU_GO,
    MENU_SHRINK,
    MENU_COUNT,
    MENU_NONE = MENU_COUNT
};

// A toggle item names the setting that choosing it switches to: label[s] is shown while the
// setting is s.
struct ToggleLabels {
    int (*setting)(); // 0 or 1; nullptr: the row is no toggle
    const char* label[2];
};

struct CommandRow {
    int key;           // the character that runs it from the main loop; 0: no key
    Mark mark;         // how the key runs it
    MenuIndex menu;    // the menu that holds it as an item, in table order; MENU_NONE: none
    const char* label; // the item's label as the menus are built; nullptr: the toggle's label
    Command run;
    ToggleLabels toggle;
    // What the help card says of the key; "": the key shares the card's line of the keyed row
    // before it (as 1 to 5 and h). A keyed row without words is missing from the card.
    const char* card;
};

// Called by the main loop: the row of `key`, or nullptr when no command has that key.
const CommandRow* find_key_command(int key);
// Called by build_menus and the help card: every row, in table order; `count` gets their number.
const CommandRow* command_rows(int* count);
