// The pull-down menus: the bar's bands, the geometry in both modes, the tracking loop driven by
// scripted mouse packets, the item tables and the toggle labels.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "editor/objects/object_commands.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/shell.h"
#include "editor/ui/line_entry.h"
#include "editor/ui/menus.h"
#include "hosts/headless/headless.h"
#include "editor/port/editor_port.h"
#include "tests/fixture.h"

namespace {

// Which recorded handler ran last (menu * 16 + item), and how many ran.
int last_choice = -1;
int choices = 0;

// A menu handler is a plain function without arguments, so the item's code has to be a template
// argument; every code gives a function of its own.
template <int Code> void record_choice() {
    last_choice = Code;
    ++choices;
}

// Fills all MENU_MAX_ITEMS places, including those past a menu's item_count, so a choice of a
// wrong place would be recorded as well.
template <int M, int... I> void install_menu(std::integer_sequence<int, I...>) {
    ((menus.menus[M].items[I].handler = record_choice<M * 16 + I>), ...);
}

template <int... M> void install_all(std::integer_sequence<int, M...>) {
    (install_menu<M>(std::make_integer_sequence<int, MENU_MAX_ITEMS>{}), ...);
}

// Must use the same formula as install_menu. Codes stay distinct while item numbers are below 16;
// Frame's item 9, for example, is 1 * 16 + 9 = 25.
constexpr int choice(int menu, int item) {
    return menu * 16 + item;
}

// Tests that loop over cases call SetUp again for each one, so a case does not inherit menus,
// modes or screen from the one before.
class MenuTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        // These counters are globals outside the fixture, so they need their own reset.
        last_choice = -1;
        choices = 0;
    }

    // The editor as the user finds it: colour mode, the mouse at (100, 100), the mark drawn.
    static void start_editor() { start_up(1); }

    // Replaces every item's handler with one that records which item ran.
    static void record_choices() { install_all(std::make_integer_sequence<int, MENU_COUNT>{}); }

    // From `ms` on: the right button that opened a menu is let go, the pointer moves to (x, y),
    // then the left button is pressed and let go there.
    static void script_choice_at(int x, int y, uint64_t ms = 0) {
        // The gaps matter: from 60 to 200 ms the pointer rests on its target with no button down,
        // which gives the tracking loop time to follow it and lets a test look at the open menu.
        headless_after(ms + 20, [] { headless_mouse_packet(BUTTON_NONE); });
        headless_after(ms + 60, [x, y] { headless_mouse_to(x, y, BUTTON_NONE); });
        headless_after(ms + 200, [] { headless_mouse_packet(BUTTON_LEFT); });
        headless_after(ms + 240, [] { headless_mouse_packet(BUTTON_NONE); });
    }

    // A main loop pass with the right button pressed at (x, y).
    static void right_click_bar(int x, int y) {
        headless_mouse_to(x, y, BUTTON_RIGHT);
        main_loop_pass();
    }
};

// True when logical pixel (x, y) of the screen is lit.
bool lit(int x, int y) {
    // A byte holds four logical pixels of two bits, the leftmost in the high bits. For x = 5 that
    // is byte 1 with the mask moved right by 2. One lit bit of the two is enough.
    const uint8_t mask = static_cast<uint8_t>(raster.pixel_mask >> (2 * (x & 3)));
    return (screen.bytes[row_offset(y) + (x >> 2)] & mask) != 0;
}

// True when the text cell at (row, column) shows character c as text output writes it.
bool cell_shows(int row, int column, uint8_t c) {
    const uint8_t* glyph = font_glyph(c);
    const bool colour = display.display_mode == DISPLAY_COLOUR;
    for (int line = 0; line < 8; ++line) {
        // A character is two bytes wide in colour and one in monochrome, so the 80-byte row holds
        // 40 or 80 columns.
        const uint8_t* cell = screen.bytes + row_offset(row * 8 + line) + column * (colour ? 2 : 1);
        if (!colour) {
            if (cell[0] != glyph[line]) return false;
            continue;
        }
        uint16_t wide = 0;
        // Doubles each glyph bit into a two-bit pixel, leftmost first. A glyph line of 0x81
        // becomes 0xC003, stored as 0xC0 and then 0x03.
        for (int i = 0; i < 8; ++i)
            if (glyph[line] & (0x80 >> i)) wide |= static_cast<uint16_t>(3 << (14 - 2 * i));
        if (cell[0] != (wide >> 8) || cell[1] != (wide & 0xFF)) return false;
    }
    return true;
}

// Checks just the cells under the text; what follows it in the row is not looked at.
bool row_text_is(int row, int column, const char* text) {
    for (int i = 0; text[i] != '\0'; ++i)
        if (!cell_shows(row, column + i, static_cast<uint8_t>(text[i]))) return false;
    return true;
}

std::vector<uint8_t> screen_copy() {
    return {screen.bytes, screen.bytes + FRAME_BUFFER_SIZE};
}

// The screen as it would be had the mark been at (from) instead of (to).
std::vector<uint8_t> with_mark_moved_back(int to_x, int to_y, int from_x, int from_y) {
    draw_cursor(to_x, to_y);
    draw_cursor(from_x, from_y);
    std::vector<uint8_t> copy = screen_copy();
    // Undoes the two draws above in reverse order, so the real screen is left as it was found.
    draw_cursor(from_x, from_y);
    draw_cursor(to_x, to_y);
    return copy;
}

// Each geometry lists left, right, bottom, label column and marker column.
struct GeometryRow {
    MenuIndex menu;
    MenuGeometry colour;
    MenuGeometry mono;
};

TEST_F(MenuTest, GeometryOfEveryMenuInBothModes) {
    // In colour, left is 4 * column - 12 and the box is 112 wide; in monochrome it starts 4
    // further right and is 56 wide. Bottom is 8 * items + 12 in both, so General's 7 items give
    // 68. Labels start at column / 2 + 1 in colour and at the menu's column itself in monochrome.
    const GeometryRow rows[] = {
        {MENU_GENERAL, {4, 116, 68, 3, 1}, {8, 64, 68, 4, 3}},
        {MENU_FRAME, {44, 156, 92, 8, 6}, {48, 104, 92, 14, 13}},
        {MENU_OBJ, {84, 196, 116, 13, 11}, {88, 144, 116, 24, 23}},
        {MENU_LINE, {124, 236, 44, 18, 16}, {128, 184, 44, 34, 33}},
        {MENU_SPECIAL, {164, 276, 60, 23, 21}, {168, 224, 60, 44, 43}},
        {MENU_GO, {204, 316, 28, 28, 26}, {208, 264, 28, 54, 53}},
        {MENU_SHRINK, {84, 196, 36, 13, 11}, {88, 144, 36, 24, 23}},
    };
    for (const GeometryRow& row : rows) {
        for (const auto& [mode, want] :
             {std::pair{DISPLAY_COLOUR, row.colour}, std::pair{DISPLAY_MONO, row.mono}}) {
            // The mode is passed in, so both geometries are checked without switching the display.
            const MenuGeometry got = menu_geometry(menus.menus[row.menu], mode);
            SCOPED_TRACE("menu " + std::to_string(row.menu) + " mode " + std::to_string(mode));
            EXPECT_EQ(got.left, want.left);
            EXPECT_EQ(got.right, want.right);
            EXPECT_EQ(got.bottom, want.bottom);
            EXPECT_EQ(got.label_column, want.label_column);
            EXPECT_EQ(got.marker_column, want.marker_column);
        }
    }
}

TEST_F(MenuTest, TablesHoldTheLabelsInOrder) {
    const std::vector<std::vector<std::string>> labels = {
        {"Erase wrksp", "Initialize", "Path name", "Recall", "Store", "Delete", "Quit"},
        {"Add", "Redraw", "Get Prev.", "Get Next", "Get First", "Get Last", "Get # ?", "Delete",
         "Update", "Translate"},
        {"Add", "Delete", "Move", "Change", "Shrink/grow", "Rotate", "Reflect x", "Reflect y",
         "Paint", "Smooth", "To   temp", "+ to temp", "From temp"},
        {"Delete", "Grid size", "*Rubberband", "*Boxes"},
        {"Interp all", "Interpolate", "*Color mode", "Palette", "*Save intrp", "*Auto obj"},
        {"Animate", "Merge"},
        {"Shrink x & y", "Shrink x", "Shrink y"},
    };
    // Shrink has Obj's column, 24, so it opens in the same place.
    const int columns[] = {4, 14, 24, 34, 44, 54, 24};
    for (int m = 0; m < MENU_COUNT; ++m) {
        const PullDownMenu& menu = menus.menus[m];
        // An ASSERT, because the loop below indexes labels[m] by the menu's own count and would
        // run past the end if the two differed.
        ASSERT_EQ(menu.item_count, static_cast<int>(labels[m].size())) << "menu " << m;
        EXPECT_EQ(menu.column, columns[m]) << "menu " << m;
        for (int i = 0; i < menu.item_count; ++i) {
            EXPECT_EQ(menu.items[i].label, labels[m][i]) << "menu " << m << " item " << i;
            EXPECT_NE(menu.items[i].handler, nullptr) << "menu " << m << " item " << i;
        }
    }
    // The items whose commands exist are wired to them.
    EXPECT_EQ(menus.menus[MENU_GENERAL].items[0].handler, erase_workspace);
    EXPECT_EQ(menus.menus[MENU_GENERAL].items[1].handler, initialize);
    EXPECT_EQ(menus.menus[MENU_OBJ].items[3].handler, object_change);
    EXPECT_EQ(menus.menus[MENU_OBJ].items[10].handler, to_temp);
    EXPECT_EQ(menus.menus[MENU_OBJ].items[12].handler, from_temp);
    EXPECT_EQ(menus.menus[MENU_LINE].items[2].handler, toggle_line_mode);
    EXPECT_EQ(menus.menus[MENU_SPECIAL].items[2].handler, set_colour_mode);
    EXPECT_EQ(menus.menus[MENU_SPECIAL].items[4].handler, toggle_interp_saving);
    EXPECT_EQ(menus.menus[MENU_SPECIAL].items[5].handler, toggle_manual_objects);
}

struct BandCase {
    int x, y;
    uint8_t button;
    int opens; // the menu whose first item a press then chooses, or -1
};

TEST_F(MenuTest, RightButtonOnTheBarOpensTheMenuOfItsBand) {
    // The edges tried fit bands 29 pixels wide and 40 apart: 17 to 45 for General, so 125 is Obj's
    // last pixel and 137 Line's first. Row 11 still belongs to the bar and row 12 does not.
    const BandCase cases[] = {
        {16, 5, BUTTON_RIGHT, -1},
        {17, 5, BUTTON_RIGHT, MENU_GENERAL},
        {45, 11, BUTTON_RIGHT, MENU_GENERAL},
        {46, 5, BUTTON_RIGHT, -1},
        {50, 5, BUTTON_RIGHT, -1},
        {45, 12, BUTTON_RIGHT, -1},
        {57, 5, BUTTON_RIGHT, MENU_FRAME},
        {125, 5, BUTTON_RIGHT, MENU_OBJ},
        {137, 1, BUTTON_RIGHT, MENU_LINE},
        {205, 5, BUTTON_RIGHT, MENU_SPECIAL},
        {245, 5, BUTTON_RIGHT, MENU_GO},
        {246, 5, BUTTON_RIGHT, -1},
        {30, 5, BUTTON_LEFT, -1},
    };
    for (const BandCase& c : cases) {
        SetUp();
        start_editor();
        record_choices();
        headless_mouse_to(c.x, c.y, c.button);
        // The pointer goes back to the same bar position, where a press gives item 0. When no menu
        // opens, the pass ends without a choice.
        script_choice_at(c.x, c.y);
        // One pass is enough for the whole script, since the menu is tracked inside it until a
        // choice is made or the box is left.
        main_loop_pass();
        if (c.opens < 0) {
            EXPECT_EQ(choices, 0) << "x " << c.x << " y " << c.y;
        } else {
            EXPECT_EQ(choices, 1) << "x " << c.x << " y " << c.y;
            EXPECT_EQ(last_choice, choice(c.opens, 0)) << "x " << c.x << " y " << c.y;
        }
    }
}

struct RowCase {
    MenuIndex menu;
    int open_x;
    int y; // where the pointer goes before the press
    int item;
};

TEST_F(MenuTest, PressChoosesTheItemOfThePointersRow) {
    // The item is (y - 8) / 8: 15 gives 0, 16 gives 1 and 63 gives 6. For Frame, y 90 is still
    // inside the box, whose bottom is 92, but works out as 10 and is held to the last item, 9.
    const RowCase cases[] = {
        {MENU_GENERAL, 30, 3, 0}, // the bar row gives the first item
        {MENU_GENERAL, 30, 15, 0}, {MENU_GENERAL, 30, 16, 1}, {MENU_GENERAL, 30, 30, 2},
        {MENU_GENERAL, 30, 63, 6}, {MENU_FRAME, 60, 90, 9}, // below the last row: the last item
    };
    for (const RowCase& c : cases) {
        SetUp();
        start_editor();
        record_choices();
        headless_mouse_to(c.open_x, 5, BUTTON_RIGHT);
        script_choice_at(50, c.y);
        main_loop_pass();
        EXPECT_EQ(choices, 1) << "y " << c.y;
        EXPECT_EQ(last_choice, choice(c.menu, c.item)) << "y " << c.y;
        EXPECT_EQ(shell.prev_cursor_x, 50);
        // The mark stays out of the bar: a pointer at y 3 leaves it at row 8.
        EXPECT_EQ(shell.prev_cursor_y, std::max(c.y, 8));
    }
}

struct ModeView {
    void (*enter)();
    int left, right, bottom, label_column, marker_column;
};

TEST_F(MenuTest, OpenMenuShowsLabelsBoxAndMarkerAtThePointer) {
    // The first view needs no switch because start_editor already gives colour. The numbers are
    // General's geometry in the two modes.
    const ModeView views[] = {
        {[] {}, 4, 116, 68, 3, 1},
        {set_mono_mode, 8, 64, 68, 4, 3},
    };
    for (const ModeView& v : views) {
        SetUp();
        start_editor();
        v.enter();
        record_choices();
        bool seen = false;
        headless_mouse_to(30, 5, BUTTON_RIGHT);
        script_choice_at(50, 30);
        // Runs at 150 ms, between the move and the press. Item i is on text row i + 1, and y 30
        // lies in row 3, so the marker belongs beside item 2.
        headless_after(150, [&] {
            seen = true;
            EXPECT_TRUE(row_text_is(1, v.label_column, "Erase wrksp"));
            EXPECT_TRUE(row_text_is(4, v.label_column, "Recall"));
            EXPECT_TRUE(row_text_is(7, v.label_column, "Quit"));
            EXPECT_TRUE(cell_shows(3, v.marker_column, 26));
            EXPECT_TRUE(cell_shows(1, v.marker_column, ' '));
            EXPECT_TRUE(lit(v.left, 40));
            EXPECT_TRUE(lit(v.right, 40));
            EXPECT_TRUE(lit((v.left + v.right) / 2, v.bottom));
            EXPECT_FALSE(lit(v.left - 1, 40));
        });
        main_loop_pass();
        // Without this the test would pass even if the callback, and all the checks in it, had not
        // run.
        EXPECT_TRUE(seen);
        EXPECT_EQ(last_choice, choice(MENU_GENERAL, 2));
        // Every tracking pass is paced.
        int paced = 0;
        // Counts the 20 ms delays; the script lasts 240 ms, so a tracking loop that waits on each
        // pass makes well over five.
        for (const DelayRecord& d : headless_delays())
            paced += d.ms == 20;
        EXPECT_GT(paced, 5);
    }
}

struct ExitCase {
    int open_x;
    int x, y;
    bool closes;
};

TEST_F(MenuTest, LeavingTheBoxRestoresTheScreenAndPutsTheMarkAtThePointer) {
    // General's box spans x 4 to 116 with its bottom at 68, and the border itself counts as
    // outside: 4, 116 and 68 close the menu, while 5, 115 and 67 keep it open. Go's right border
    // is 316, but the pointer stops at 315, so even a move to 400 stays inside.
    const ExitCase cases[] = {
        {30, 4, 30, true},  {30, 5, 30, false},  {30, 116, 30, true},   {30, 115, 30, false},
        {30, 50, 68, true}, {30, 50, 67, false}, {230, 400, 20, false}, // the Go menu reaches past
                                                                        // the pointer's right limit
    };
    for (const ExitCase& c : cases) {
        SetUp();
        start_editor();
        record_choices();
        // Taken with the mark at its starting place, (100, 100), which is why the comparison below
        // moves the mark back there.
        const std::vector<uint8_t> before = screen_copy();
        headless_mouse_to(c.open_x, 5, BUTTON_RIGHT);
        script_choice_at(c.x, c.y);
        main_loop_pass();
        const int px = std::min(c.x, 315);
        EXPECT_EQ(shell.prev_cursor_x, px);
        EXPECT_EQ(shell.prev_cursor_y, c.y);
        EXPECT_EQ(choices, c.closes ? 0 : 1) << "x " << c.x << " y " << c.y;
        if (c.closes) {
            EXPECT_EQ(with_mark_moved_back(px, c.y, 100, 100), before)
                << "x " << c.x << " y " << c.y;
        }
    }
}

TEST_F(MenuTest, OpeningAMenuEndsAnOpenRubberBandEntry) {
    start_editor();
    toggle_line_mode();
    ASSERT_EQ(shell.line_mode, BUTTON_RIGHT);
    // Taken after the mode switch, which changes the letter on the status line; an earlier copy
    // would not match.
    const std::vector<uint8_t> before = screen_copy();
    // A click at (40, 60) opens the entry; the band then follows the pointer to (80, 90).
    headless_mouse_to(40, 60, BUTTON_LEFT);
    headless_after(10, [] { headless_mouse_packet(BUTTON_NONE); });
    main_loop_pass();
    headless_mouse_to(80, 90, BUTTON_NONE);
    main_loop_pass();
    // Without an open entry the checks after the menu would prove nothing.
    ASSERT_EQ(shell.line_open, 1);
    // The menu is opened and left downwards without a choice.
    headless_mouse_to(30, 5, BUTTON_RIGHT);
    // y 150 is below General's bottom of 68, so the move alone closes the menu before the scripted
    // press comes.
    script_choice_at(30, 150);
    main_loop_pass();
    EXPECT_EQ(shell.line_open, 0);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    // Comparing the full screen shows that the band, the anchor's dot and the menu box have all
    // gone, with the mark alone in a new place.
    EXPECT_EQ(with_mark_moved_back(30, 150, 100, 100), before);
}

struct ToggleCase {
    Command toggle;
    MenuIndex menu;
    int item;
    const char* once;
    const char* twice;
};

TEST_F(MenuTest, ToggleLabelsNameTheSettingTheyWouldSwitchTo) {
    const ToggleCase cases[] = {
        {toggle_manual_objects, MENU_SPECIAL, 5, "*Manual obj", "*Auto obj"},
        {toggle_interp_saving, MENU_SPECIAL, 4, "*Show Intrp", "*Save Intrp"},
        {toggle_line_mode, MENU_LINE, 2, "*Pen mode", "*Rubberband"},
        {toggle_boxes, MENU_LINE, 3, "*No Boxes", "*Boxes"},
        {set_colour_mode, MENU_SPECIAL, 2, "*B & W mode", "*Color mode"},
    };
    for (const ToggleCase& c : cases) {
        // start_editor is left out, so the display is not yet in colour and the first
        // set_colour_mode changes the label to "*B & W mode"; the second call switches back.
        SetUp();
        const auto label = [&] { return std::string(menus.menus[c.menu].items[c.item].label); };
        c.toggle();
        EXPECT_EQ(label(), c.once);
        c.toggle();
        EXPECT_EQ(label(), c.twice);
    }
    // From fresh settings, one toggle takes each flag from 1 to 0.
    SetUp();
    toggle_manual_objects();
    toggle_interp_saving();
    EXPECT_EQ(shell.manual_objects, 0);
    EXPECT_EQ(shell.show_interp_only, 0);
}

TEST_F(MenuTest, InitializeInMonochromeGivesBackTheInitialLabels) {
    start_editor();
    EXPECT_STREQ(menus.menus[MENU_SPECIAL].items[2].label, "*B & W mode");
    toggle_manual_objects();
    toggle_interp_saving();
    toggle_line_mode();
    toggle_boxes();
    // initialize resets the line and object settings but keeps the display mode. Monochrome
    // therefore has to be set first for the "*Color mode" label to be the right one afterwards.
    set_mono_mode();
    initialize();
    const PullDownMenu& special = menus.menus[MENU_SPECIAL];
    const PullDownMenu& line = menus.menus[MENU_LINE];
    EXPECT_STREQ(special.items[2].label, "*Color mode");
    EXPECT_STREQ(special.items[4].label, "*Save intrp");
    EXPECT_STREQ(special.items[5].label, "*Auto obj");
    EXPECT_STREQ(line.items[2].label, "*Rubberband");
    EXPECT_STREQ(line.items[3].label, "*Boxes");
    EXPECT_EQ(shell.manual_objects, 1);
    EXPECT_EQ(shell.show_interp_only, 1);
    EXPECT_EQ(shell.line_mode, BUTTON_NONE);
    EXPECT_EQ(shell.boxes_mode, 0);
    EXPECT_EQ(display.display_mode, DISPLAY_MONO);
}

// record_choices is not called, so the real handler runs. y 60 gives (60 - 8) / 8 = 6, the Quit
// item, and the program's end arrives as an exception out of the pass.
TEST_F(MenuTest, QuitItemEndsTheProgram) {
    start_editor();
    headless_mouse_to(30, 5, BUTTON_RIGHT);
    script_choice_at(50, 60);
    EXPECT_THROW(main_loop_pass(), ProgramEnd);
    EXPECT_EQ(headless_end_status(), 0);
}

TEST_F(MenuTest, ThePaletteItemAsksForThePaletteNumber) {
    start_editor();
    headless_mouse_to(205, 5, BUTTON_RIGHT);
    // (34 - 8) / 8 is 3, the Palette item, and x 200 lies inside Special's box of 164 to 276.
    script_choice_at(200, 34); // Special's "Palette"
    // The keys come well after the script's last step at 240 ms, when the question is already
    // waiting. An answer of 64 must leave 63 in the register.
    headless_after(400, [] { headless_keys("64\r"); });
    main_loop_pass();
    EXPECT_EQ(video.colour_register, 63);
}

} // namespace
