// Whole screens against golden images.
#include <string>

#include "engine/devices/pointer.h"
#include "hosts/headless/headless.h"
#include "editor/shell/shell.h"
#include "tests/drive.h"
#include "tests/fixture.h"
#include "tests/golden.h"

TEST_F(ZavotelTest, TheStartUpScreenInColour) {
    start_up(1);
    EXPECT_EQ("", compare_screen_with_golden("start_colour"));
}

TEST_F(ZavotelTest, TheStartUpScreenInMonochrome) {
    start_up(1);
    // The key is just queued here; the pass that follows reads it and switches mode, so the
    // comparison has to come after that pass.
    headless_key(']');
    main_loop_pass();
    EXPECT_EQ("", compare_screen_with_golden("start_mono"));
}

namespace {

class ScreenTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        start_up(1);
    }
    static void move(int x, int y) { pass_with_pointer_at(x, y); }
    static void click(int x, int y) { pass_with_click_at(x, y); }
    static void right_click() { passes_with_right_click(); }
    // Opens the menu under (x, 5) with the right button, points at (px, py) and compares the
    // picture the host shows with the golden image while the menu is open; then leaves it
    // downwards.
    static std::string open_menu_and_compare(int x, int px, int py, const std::string& golden) {
        // Stays in place if the comparison below does not run, so the caller's check against an
        // empty string fails with this text.
        std::string result = "the menu did not open";
        move(x, 5);
        headless_mouse_packet(BUTTON_RIGHT);
        // The callbacks are queued before main_loop_pass because the menu holds that one pass
        // until it is left: release at 5, point at 20, compare at 100, leave at 120. The third
        // writes to the local result, so it must run before this function returns.
        headless_after(5, [] { headless_mouse_packet(BUTTON_NONE); });
        headless_after(20, [px, py] { headless_mouse_to(px, py, BUTTON_NONE); });
        headless_after(100, [&result, golden] {
            result = compare_screen_with_golden(golden, headless_shown_screen());
        });
        headless_after(120, [] { headless_mouse_to(300, 180, BUTTON_NONE); });
        main_loop_pass();
        return result;
    }
};

} // namespace

TEST_F(ScreenTest, ADrawingWithItsCountsInColour) {
    shell.line_mode = BUTTON_RIGHT;
    // In this line mode successive clicks are joined, so four clicks, the last back on (40, 40),
    // give the three sides of a triangle. The right click then ends the entry.
    click(40, 40);
    click(140, 40);
    click(90, 120);
    click(40, 40);
    right_click();
    shell.boxes_mode = 1;
    // Two clicks give opposite corners: the box spans 180 to 260 across and 60 to 150 down.
    click(180, 60);
    click(260, 150);
    right_click();
    // The mark is part of the compared screen, so the pointer goes to a fixed place first.
    move(200, 100);
    EXPECT_EQ("", compare_screen_with_golden("drawing_colour"));
}

TEST_F(ScreenTest, TheGeneralMenuOpenInColour) {
    EXPECT_EQ("", open_menu_and_compare(30, 50, 30, "menu_general_colour"));
}

TEST_F(ScreenTest, TheObjMenuOpenInMonochrome) {
    headless_key(']');
    main_loop_pass();
    EXPECT_EQ("", open_menu_and_compare(110, 100, 60, "menu_obj_mono"));
}

TEST_F(ScreenTest, APaintedBoxInColourAndInMonochromeWithTheColourQuestion) {
    shell.line_mode = BUTTON_RIGHT;
    shell.boxes_mode = 1;
    click(60, 50);
    click(200, 140);
    right_click();
    shell.boxes_mode = 0;
    click(120, 60);
    click(180, 130);
    right_click();
    // P, the colour question with its swatches, 2, and the seed inside the box: the diagonal is
    // an obstacle the fill goes round.
    std::string question = "the question was not seen";
    // P asks and waits within a single pass, so the answers are queued first, and the question is
    // compared at 80, before the reply at 100 ends it. The seed (80, 120) lies in the box, left of
    // the diagonal.
    headless_after(80, [&question] {
        question = compare_screen_with_golden("colour_question", headless_shown_screen());
    });
    headless_after(100, [] { headless_keys("2\r"); });
    headless_after(150, [] { headless_mouse_to(80, 120, BUTTON_NONE); });
    headless_after(200, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(250, [] { headless_mouse_packet(BUTTON_NONE); });
    headless_key('P');
    main_loop_pass();
    // Takes the mark outside the box, whose far corner is (200, 140), so that it does not lie over
    // the paint.
    move(250, 170);
    EXPECT_EQ("", question);
    EXPECT_EQ("", compare_screen_with_golden("painted_colour"));
    headless_key(']');
    main_loop_pass();
    EXPECT_EQ("", compare_screen_with_golden("painted_mono"));
}
