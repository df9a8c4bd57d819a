// The main loop: start-up, snapping, high-resolution mode, the key table and the button wait.
#include <cstring>
#include <set>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "editor/shell/shell.h"
#include "editor/ui/commands.h"
#include "editor/ui/console.h"
#include "editor/ui/line_entry.h"
#include "hosts/headless/headless.h"
#include "editor/port/editor_port.h"
#include "tests/drive.h"
#include "tests/fixture.h"

namespace {

class MainLoopTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        start_up(1);
    }
    // Moves the mouse to (x, y) with these buttons and runs passes until the loop has seen it.
    static void move_to(int x, int y, uint8_t buttons = BUTTON_NONE, int passes = 2) {
        // A test that looks at the command of one particular pass asks for 1 pass, since a further
        // pass can replace shell.command.
        headless_mouse_to(x, y, buttons);
        for (int i = 0; i < passes; ++i)
            main_loop_pass();
    }
    static void press_key(int c) {
        headless_key(c);
        main_loop_pass();
    }
};

// True when the drawing area (below the menu bar, above the status line) holds no lit pixel.
bool drawing_area_empty() {
    // Compares whole bytes, so any set bit counts as lit, however many bits a pixel takes. Rows 0
    // to 7 and those from 192 down are left out.
    for (int y = 8; y < 192; ++y)
        for (int b = 0; b < 80; ++b)
            if (screen.bytes[row_offset(y) + b] != 0) return false;
    return true;
}

bool drawing_area_holds_only_the_mark_at(int x, int y) {
    // draw_cursor toggles pixels: the first call removes a mark that stands at (x, y), and the
    // second puts it back so the screen is unchanged for the caller. If the mark stands elsewhere,
    // the first call adds another and the area is not empty.
    draw_cursor(x, y);
    bool empty = drawing_area_empty();
    draw_cursor(x, y);
    return empty;
}

} // namespace

TEST_F(ZavotelTest, StartUpShowsTheBannerThenColourModeWithTheMarkAt100) {
    start_up(1);
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_FALSE(headless_tones().empty());
    EXPECT_EQ(headless_tones().front().ms, 1000);
    // Above 20000 Hz the tone is beyond hearing, so for the listener it is a silent pause of one
    // second.
    EXPECT_GT(headless_tones().front().hz, 20000.0);
    EXPECT_EQ(display.display_mode, DISPLAY_COLOUR);
    EXPECT_EQ(video.video_mode, VIDEO_MODE_COLOUR);
    EXPECT_TRUE(headless_mouse_running());
    EXPECT_EQ(pointer.mouse_present, 1);
    EXPECT_EQ(shell.prev_cursor_x, 100);
    EXPECT_EQ(shell.prev_cursor_y, 100);
    EXPECT_TRUE(drawing_area_holds_only_the_mark_at(100, 100));
}

TEST_F(ZavotelTest, AnyWordSelectsTheJoystickWhichStartsAt100) {
    // Set before start-up, yet the cursor still begins at 100; the stick's own position is taken
    // up by the first pass.
    headless_joystick(40, 60, false, false);
    start_up(2);
    EXPECT_FALSE(headless_mouse_running());
    EXPECT_EQ(pointer.mouse_present, 0);
    EXPECT_EQ(shell.prev_cursor_x, 100);
    main_loop_pass();
    EXPECT_EQ(shell.cursor_x, 40);
    EXPECT_EQ(shell.cursor_y, 60);
    EXPECT_TRUE(drawing_area_holds_only_the_mark_at(40, 60));
}

TEST_F(ZavotelTest, WaitingLoopsSeeTheJoysticksButtons) {
    start_up(2);
    headless_joystick(40, 60, false, true);
    main_loop_pass();
    ASSERT_EQ(pointer.button_state, BUTTON_RIGHT);
    // The release must be arranged before the wait starts, as nothing else would end it. The clock
    // check below then shows that the wait lasted until the release at 30.
    headless_after(30, [] { headless_joystick(40, 60, false, false); });
    wait_button_release();
    EXPECT_EQ(pointer.button_state, BUTTON_NONE);
    EXPECT_GE(headless_now(), 30u);
}

TEST_F(MainLoopTest, WithoutInputTheScreenStaysAsItIs) {
    FrameBuffer before = screen;
    for (int i = 0; i < 200; ++i)
        main_loop_pass();
    EXPECT_EQ(0, std::memcmp(before.bytes, screen.bytes, sizeof before.bytes));
    EXPECT_TRUE(headless_tones().size() == 1); // the banner's pause only
}

TEST_F(MainLoopTest, TheMarkFollowsThePointer) {
    move_to(150, 60);
    EXPECT_EQ(shell.cursor_x, 150);
    EXPECT_EQ(shell.cursor_y, 60);
    EXPECT_TRUE(drawing_area_holds_only_the_mark_at(150, 60));
}

TEST_F(MainLoopTest, GridSnappingTakesMultiplesOfTheGrid) {
    shell.grid_size = 10;
    // Snapping rounds down, not to the nearest multiple: 19 gives 10 and 155 gives 150. The result
    // may be 0 although the pointer itself stops at 1.
    const struct {
        int pointer, cursor;
    } cases[] = {{1, 0}, {9, 0}, {10, 10}, {19, 10}, {155, 150}};
    for (const auto& c : cases) {
        move_to(c.pointer + 1, c.pointer + 1, BUTTON_NONE); // the pointer never goes below 1
        move_to(c.pointer, c.pointer);
        EXPECT_EQ(shell.cursor_x, c.cursor) << c.pointer;
        EXPECT_EQ(shell.cursor_y, c.cursor) << c.pointer;
    }
}

TEST_F(MainLoopTest, HighResolutionLevelTwoAtTheCentre) {
    move_to(160, 100);
    press_key('2');
    EXPECT_EQ(shell.fine_level, 2);
    // The origin lies 39 left of and 24 above the cursor: 160 - 39 = 121 and 100 - 24 = 76. At
    // this level four pointer steps make one drawing step, rounded down, so pointer (315, 191)
    // gives 121 + 78 = 199 and 76 + 47 = 123.
    EXPECT_EQ(shell.fine_origin_x, 121);
    EXPECT_EQ(shell.fine_origin_y, 76);
    move_to(315, 191);
    EXPECT_EQ(shell.cursor_x, 199);
    EXPECT_EQ(shell.cursor_y, 123);
}

TEST_F(MainLoopTest, HighResolutionNearTheEdgeReachesNegativeCoordinates) {
    move_to(10, 10);
    press_key('1');
    // At level 1 the offsets are 79 and 49, so 10 - 79 = -69 and 10 - 49 = -39; the origin is not
    // clamped to the screen. Two pointer steps make one here, so pointer 1 adds 0 and the cursor
    // sits on the origin.
    EXPECT_EQ(shell.fine_origin_x, -69);
    EXPECT_EQ(shell.fine_origin_y, -39);
    move_to(1, 1);
    EXPECT_EQ(shell.cursor_x, -69);
    EXPECT_EQ(shell.cursor_y, -39);
}

TEST_F(MainLoopTest, ADigitWhileHighResolutionIsOnLeavesIt) {
    move_to(160, 100);
    press_key('2');
    // Plants one unfinished segment straight in the workspace. Leaving the mode must close it into
    // an object, which is why the segment count drops to 0 and the object count rises to 1. The 3
    // does not select level 3.
    doc.workspace.records[0] = {10, 10, 20, 20};
    doc.workspace.seg_count = 1;
    press_key('3');
    EXPECT_EQ(shell.fine_level, 0);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(doc.objects.object_count, 1);
}

// After high-resolution mode the arrow stays where it is, and the next motion moves it from there.
TEST_F(MainLoopTest, LeavingHighResolutionTheNextMotionStartsFromTheArrow) {
    move_to(160, 100);
    press_key('2');
    move_to(200, 150); // the window's cursor: (121 + 50, 76 + 37)
    press_key('2');
    EXPECT_EQ(shell.fine_level, 0);
    EXPECT_EQ(shell.cursor_x, 200);
    EXPECT_EQ(shell.cursor_y, 150);
    // The packet carries relative motion, so it shows the base it is added to: 200 + 3 and 150 -
    // 2, not the window's cursor (171, 113).
    headless_mouse_packet(BUTTON_NONE, 3, -2);
    main_loop_pass();
    EXPECT_EQ(shell.cursor_x, 203);
    EXPECT_EQ(shell.cursor_y, 148);
}

TEST_F(MainLoopTest, KeysThatAreNoCommandBeep) {
    // The banner's tone is already in the list, so the new beeps are counted from here.
    size_t before = headless_tones().size();
    press_key('#');
    press_key(26); // control-Z reads as -1
    ASSERT_EQ(headless_tones().size(), before + 2);
    for (size_t i = before; i < before + 2; ++i) {
        EXPECT_NEAR(headless_tones()[i].hz, 3000.0, 10.0); // the timer divisor rounds
        EXPECT_EQ(headless_tones()[i].ms, 40);
    }
    EXPECT_EQ(shell.command, -1);
}

TEST_F(MainLoopTest, ModeKeysInTheirOwnModeDoNothingAtAll) {
    move_to(120, 80);
    FrameBuffer before = screen;
    press_key('['); // colour mode is on already
    EXPECT_EQ(display.display_mode, DISPLAY_COLOUR);
    EXPECT_EQ(0, std::memcmp(before.bytes, screen.bytes, sizeof before.bytes));
    press_key(']');
    EXPECT_EQ(display.display_mode, DISPLAY_MONO);
    // A fresh copy is needed, because the switch to monochrome has changed the picture.
    before = screen;
    press_key(']');
    EXPECT_EQ(0, std::memcmp(before.bytes, screen.bytes, sizeof before.bytes));
}

TEST_F(MainLoopTest, RedrawingKeysLeaveExactlyOneMarkAtTheCursor) {
    for (int key : {'e', 'z', '+', ']', '['}) {
        move_to(60, 50);
        press_key(key);
        // Moving on exposes a wrong mark: since drawing it toggles pixels, a key that wiped the
        // mark without putting it back would make this move leave one at (60, 50).
        move_to(90, 120);
        EXPECT_TRUE(drawing_area_holds_only_the_mark_at(90, 120)) << char(key);
    }
}

TEST_F(MainLoopTest, ABracketedKeyEndsAnOpenEntryFirstAndLeavesNoBand) {
    for (int key : {'z', 'b'}) {
        shell.line_mode = BUTTON_RIGHT;
        pass_with_click_at(40, 40);
        pass_with_click_at(80, 40);
        pass_with_pointer_at(120, 90); // the band follows
        press_key(key);
        EXPECT_EQ(shell.line_open, 0) << char(key);
        pass_with_pointer_at(150, 150);
        // Only the finished segment is left, closed into an object by z or kept by b.
        draw_cursor(150, 150);
        FrameBuffer expected{};
        // Builds the reference picture with the program's own drawing routine by pointing it at a
        // zeroed buffer. The target must return to the screen before the next pass draws.
        raster.draw_target = &expected;
        draw_segment(40, 40, 80, 40);
        raster.draw_target = &screen;
        bool same = true;
        for (int y = 8; y < 192; ++y)
            same = same && std::memcmp(screen.bytes + row_offset(y), expected.bytes + row_offset(y),
                                       80) == 0;
        // Puts back the mark lifted for the comparison; otherwise the next motion would toggle one
        // on instead of erasing it.
        draw_cursor(150, 150);
        EXPECT_TRUE(same) << char(key);
        pass_with_click_at(200, 60); // the next click opens a new entry: nothing is added
        EXPECT_EQ(shell.line_open, 1);
        EXPECT_EQ(shell.anchor_x, 200);
        passes_with_right_click();
        // Undoes the boxes setting that the b key switched.
        if (key == 'b') toggle_boxes();
        press_key('e');
    }
}

TEST_F(MainLoopTest, MiddleOrBothButtonsGiveNoCommand) {
    for (uint8_t buttons : {uint8_t{0x85}, uint8_t{0x82}}) {
        move_to(50, 50, buttons);
        EXPECT_EQ(shell.command, 0);
        EXPECT_EQ(shell.line_open, 0);
        // Releases the buttons so that the next combination arrives as a new press.
        move_to(50, 50, BUTTON_NONE);
    }
}

TEST_F(MainLoopTest, TheLeftButtonAddsInPenModeAndTheReleaseEndsTheEntry) {
    // Single passes catch the two commands in turn: 32 adds while the button is down, and p ends
    // the entry on the pass that sees it up.
    move_to(50, 50, BUTTON_LEFT, 1);
    EXPECT_EQ(shell.command, 32);
    EXPECT_EQ(shell.line_open, 1);
    move_to(50, 50, BUTTON_NONE, 1);
    EXPECT_EQ(shell.command, 'p');
}

TEST_F(MainLoopTest, InPenModeAKeyReplacesTheAdditionOfThatPass) {
    // Button and key are both pending when the pass starts, so the test shows which one wins: the
    // command is i, not 32.
    headless_mouse_to(50, 50, BUTTON_LEFT);
    headless_key('i');
    main_loop_pass();
    EXPECT_EQ(shell.command, 'i');
    EXPECT_EQ(shell.step_mode, 1);
}

TEST_F(MainLoopTest, InRubberBandModeAKeyEndsTheWaitForTheReleaseAndIsDiscarded) {
    shell.line_mode = BUTTON_RIGHT;
    headless_mouse_to(50, 50, BUTTON_LEFT);
    // The button is not released in this test, so this key is what lets the pass return. It is
    // swallowed by the wait: step_mode stays 0 and nothing is left in the lookahead.
    headless_after(20, [] { headless_key('i'); });
    main_loop_pass();
    EXPECT_EQ(shell.command, 32);
    EXPECT_EQ(shell.step_mode, 0);
    EXPECT_EQ(console.lookahead, 0);
}

TEST_F(ZavotelTest, WaitButtonReleaseKeepsTheMotionMadeWhileTheButtonWasHeld) {
    pointer_init();
    install_mouse();
    headless_mouse_packet(BUTTON_LEFT);
    key_available(); // delivers the press
    ASSERT_EQ(pointer.button_state, BUTTON_LEFT);
    headless_after(10, [] { headless_mouse_packet(BUTTON_LEFT, 30, 20); });
    headless_after(20, [] { headless_mouse_packet(BUTTON_NONE, 5, 5); });
    wait_button_release();
    EXPECT_EQ(pointer.button_state, BUTTON_NONE);
    const PointerPosition p = read_pointer();
    // Both packets count, the one with the button held and the one that releases it: 100 + 30 + 5
    // = 135 across and 100 + 20 + 5 = 125 down.
    EXPECT_EQ(p.x, 135);
    EXPECT_EQ(p.y, 125);
}

TEST_F(MainLoopTest, QuitReturnsToTextModeAndStopsTheMouse) {
    headless_key('q');
    // Quitting surfaces here as a thrown ProgramEnd carrying the exit status, so the test can go
    // on to inspect the video mode and mouse. A pass that returns normally reaches FAIL.
    try {
        main_loop_pass();
        FAIL() << "quit returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(video.video_mode, VIDEO_MODE_TEXT);
    EXPECT_FALSE(headless_mouse_running());
}

// Each key runs exactly one command, and a row that is a menu item has a label or a toggle's.
TEST(CommandTable, KeysAreUniqueAndItemsAreLabelled) {
    int count = 0;
    const CommandRow* rows = command_rows(&count);
    std::set<int> keys;
    for (int r = 0; r < count; ++r) {
        const CommandRow& row = rows[r];
        EXPECT_NE(row.run, nullptr) << "row " << r;
        // Key 0 means that the row has no key, so it may repeat and is kept out of the set. For
        // other keys insert reports false in second on a duplicate. A row with neither key nor
        // menu could not be reached, which the last check refuses.
        if (row.key != 0) {
            EXPECT_TRUE(keys.insert(row.key).second) << "key " << row.key;
        }
        if (row.menu != MENU_NONE) {
            EXPECT_TRUE(row.label != nullptr || row.toggle.setting != nullptr) << "row " << r;
        } else {
            EXPECT_NE(row.key, 0) << "row " << r << " is unreachable";
        }
    }
}
