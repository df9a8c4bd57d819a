// Line entry: rubber band, pen and boxes, the workspace limits, and the Line menu's settings.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "editor/shell/shell.h"
#include "editor/ui/line_entry.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"
#include "hosts/headless/headless.h"
#include "tests/drive.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

// Direction counts: a segment and the same segment with its ends swapped compare as different.
bool same_segment(const Segment& a, const Segment& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// With 16-bit coordinates the longest text is four times six characters plus seven of punctuation,
// 31 in all, so 48 bytes leave room; snprintf would cut a longer one short.
std::string describe(const Segment& s) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", s.x1, s.y1, s.x2, s.y2);
    return text;
}

// The workspace's records, written out for comparison.
std::string workspace_records() {
    // One string carries count, order and coordinates, so a single comparison checks all three and
    // a failure prints both lists.
    std::string text;
    for (int i = 0; i < doc.workspace.seg_count; ++i)
        text += describe(doc.workspace.records[i]);
    return text;
}

std::string records(std::initializer_list<Segment> segments) {
    std::string text;
    for (const Segment& s : segments)
        text += describe(s);
    return text;
}

// True when the drawing area (pixel rows 8 to 191) shows exactly these segments drawn by OR,
// then the `flipped` ones drawn by XOR, the cursor mark apart.
bool drawing_area_shows(std::initializer_list<Segment> segments,
                        std::initializer_list<Segment> flipped = {}) {
    // Static, so it keeps the last call's picture and has to be cleared before anything is drawn
    // into it.
    static FrameBuffer expected;
    std::memset(expected.bytes, 0, sizeof expected.bytes);
    // The expected picture comes from the same draw_segment, sent to a private buffer. The old
    // target must be back before draw_cursor runs below, since the mark has to be taken off the
    // real screen.
    FrameBuffer* target = raster.draw_target;
    raster.draw_target = &expected;
    for (const Segment& s : segments)
        draw_segment(s.x1, s.y1, s.x2, s.y2);
    // XOR comes after OR, so a flipped segment can also put out pixels. With {10,10,60,30}
    // followed by {10,10,10,10}, the pixel at (10, 10) is lit by the first and darkened by the
    // second.
    raster.xor_mode = 1;
    for (const Segment& s : flipped)
        draw_segment(s.x1, s.y1, s.x2, s.y2);
    raster.xor_mode = 0;
    raster.draw_target = target;
    draw_cursor(shell.prev_cursor_x, shell.prev_cursor_y);
    bool same = true;
    // Leaves out text rows 0 and 24, the menu bar and the status line, which the expected buffer
    // does not hold.
    for (int y = 8; y < 192; ++y)
        same = same &&
               std::memcmp(screen.bytes + row_offset(y), expected.bytes + row_offset(y), 80) == 0;
    // Drawing the mark twice at one place restores what was there: the first call took it off for
    // the comparison, this one puts it back, so later passes find the screen as they left it.
    draw_cursor(shell.prev_cursor_x, shell.prev_cursor_y);
    return same;
}

// Fills the workspace with `count` short segments.
void fill_workspace(int count) {
    // Writes the records directly, with no drawing and no limit check. The x1 values differ
    // between neighbours, so the last record is not a repeat of the one before it.
    for (int i = 0; i < count; ++i)
        doc.workspace.records[i] = {static_cast<int16_t>(i % 300), 150, 0, 150};
    doc.workspace.seg_count = static_cast<int16_t>(count);
}

// Drives line entry through whole main loop passes with scripted pointer packets, or, with
// open_entry, by setting the entry's state and calling the command directly.
class LineEntryTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        start_up(1);
    }
    // Sets the mode without toggle_line_mode, so the menu label and the status letter stay as they
    // were.
    static void rubber_band() { shell.line_mode = BUTTON_RIGHT; }
    static void move(int x, int y) { pass_with_pointer_at(x, y); }
    static void click(int x, int y) { pass_with_click_at(x, y); }
    static void right_click() { passes_with_right_click(); }
    // One pass with the left button held at (x, y).
    static void hold(int x, int y) { pass_with_pointer_at(x, y, BUTTON_LEFT); }
    // The packet carries no motion, so the pass sees the button go up at the last held point.
    static void release() {
        headless_mouse_packet(BUTTON_NONE);
        main_loop_pass();
    }
    // An open entry with its anchor at (ax, ay) and the cursor at (cx, cy).
    static void open_entry(int ax, int ay, int cx, int cy) {
        // Bypasses the pointer, which lets a test use coordinates the pointer could not reach,
        // such as x -30 or y 260.
        shell.line_open = 1;
        shell.anchor_x = static_cast<int16_t>(ax);
        shell.anchor_y = static_cast<int16_t>(ay);
        shell.cursor_x = static_cast<int16_t>(cx);
        shell.cursor_y = static_cast<int16_t>(cy);
    }
};

} // namespace

// The first click just sets the anchor; each later one adds a segment from the previous point and
// becomes the new anchor. Three clicks therefore store two records.
TEST_F(LineEntryTest, RubberBandClicksChainSegmentsAndTheRightButtonLeavesNoBand) {
    rubber_band();
    click(10, 10);
    click(50, 10);
    move(90, 70); // the band follows the pointer
    click(50, 40);
    // Stretches the band away from the stored segments, so any remains of it after the right
    // button would show in the comparison.
    move(120, 150);
    right_click();
    EXPECT_EQ(shell.line_open, 0);
    EXPECT_EQ(workspace_records(), records({{10, 10, 50, 10}, {50, 10, 50, 40}}));
    EXPECT_TRUE(drawing_area_shows({{10, 10, 50, 10}, {50, 10, 50, 40}}));
}

TEST_F(LineEntryTest, TheBandShowsWhileTheEntryIsOpen) {
    rubber_band();
    click(10, 10);
    // The band's pixel at the anchor stays dark until the entry ends or a segment is added.
    move(60, 30);
    EXPECT_TRUE(drawing_area_shows({}, {{10, 10, 60, 30}, {10, 10, 10, 10}}));
    move(30, 80);
    EXPECT_TRUE(drawing_area_shows({}, {{10, 10, 30, 80}, {10, 10, 10, 10}}));
    // The entry is still open here, now anchored at (30, 80), but the pointer has not left that
    // point, so no band is expected beside the stored segment.
    click(30, 80);
    EXPECT_TRUE(drawing_area_shows({{10, 10, 30, 80}}));
}

// In rubber band mode an entry ended at its first point stores nothing, unlike pen mode, where
// holding still stores a dot.
TEST_F(LineEntryTest, AClickThenTheRightButtonAddsNothingAndLeavesNoDot) {
    rubber_band();
    click(30, 30);
    right_click();
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_TRUE(drawing_area_shows({}));
}

// A click followed at once by a move, as polylines are drawn: the segment ends at the click's
// point, and the motion made while the button was still down, and after, shows at the next
// passes. In pen mode the move after the release is the arrow's, no segment's.
TEST_F(LineEntryTest, MotionRightAfterAClickIsKept) {
    rubber_band();
    click(10, 10);
    // The click lands at (50, 10), and the two delayed packets add (20, 10) and (20, 20). The
    // pointer must end at (90, 40) while the segment still ends at (50, 10).
    headless_mouse_to(50, 10, BUTTON_LEFT);
    headless_after(3, [] { headless_mouse_packet(BUTTON_LEFT, 20, 10); });
    headless_after(6, [] { headless_mouse_packet(BUTTON_NONE, 20, 20); });
    main_loop_pass();
    EXPECT_EQ(workspace_records(), records({{10, 10, 50, 10}}));
    // Extra passes give both delayed packets time to arrive and be taken up.
    for (int i = 0; i < 10; ++i)
        main_loop_pass();
    EXPECT_EQ(shell.cursor_x, 90);
    EXPECT_EQ(shell.cursor_y, 40);
    EXPECT_TRUE(drawing_area_shows({{10, 10, 50, 10}}, {{50, 10, 90, 40}, {50, 10, 50, 10}}));

    // In pen mode the pass that sees the release and the move together ends the stroke and moves
    // the arrow at once: the motion waits for no further pass.
    shell.line_mode = BUTTON_NONE;
    // Gets rid of the rubber band entry still open from (50, 10), so the pen stroke below starts
    // at its own point.
    right_click();
    hold(100, 100);
    hold(120, 100);
    // Both packets wait in the queue before the pass runs. The stroke has to end at 120, and the
    // arrow alone takes the 30 more to 150.
    headless_mouse_packet(BUTTON_NONE);
    headless_mouse_packet(BUTTON_NONE, 30, 0);
    main_loop_pass();
    EXPECT_EQ(shell.line_open, 0);
    EXPECT_EQ(shell.prev_cursor_x, 150);
    EXPECT_TRUE(drawing_area_shows({{10, 10, 50, 10}, {100, 100, 120, 100}}));
}

// The first pass with the button down opens the entry, the second stores a dot, and further passes
// at the same point repeat the last segment and are not stored. A release with no entry open adds
// nothing either.
TEST_F(LineEntryTest, PenHeldStillAddsOneZeroLengthSegment) {
    hold(60, 60);
    EXPECT_EQ(shell.line_open, 1);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    hold(60, 60);
    EXPECT_EQ(workspace_records(), records({{60, 60, 60, 60}}));
    hold(60, 60);
    hold(60, 60);
    EXPECT_EQ(doc.workspace.seg_count, 1);
    release();
    EXPECT_EQ(shell.line_open, 0);
    release();
    EXPECT_EQ(doc.workspace.seg_count, 1);
    EXPECT_TRUE(drawing_area_shows({{60, 60, 60, 60}}));
}

TEST_F(LineEntryTest, PenFollowsThePointerWhileTheButtonIsHeld) {
    hold(10, 10);
    hold(20, 15);
    hold(40, 15);
    release();
    EXPECT_EQ(workspace_records(), records({{10, 10, 20, 15}, {20, 15, 40, 15}}));
    EXPECT_TRUE(drawing_area_shows({{10, 10, 20, 15}, {20, 15, 40, 15}}));
}

TEST_F(LineEntryTest, BoxesAddFourSidesAndTheNextBoxStartsAtTheCorner) {
    rubber_band();
    toggle_boxes();
    click(20, 20);
    click(60, 40);
    move(100, 100); // a rubber box
    click(80, 50);
    right_click();
    // Each box runs from the anchor along x, along y, then back the same way. The second starts at
    // (60, 40), the corner opposite the first anchor. The named list keeps its elements alive for
    // both checks below.
    const std::initializer_list<Segment> sides = {
        {20, 20, 60, 20}, {60, 20, 60, 40}, {60, 40, 20, 40}, {20, 40, 20, 20},
        {60, 40, 80, 40}, {80, 40, 80, 50}, {80, 50, 60, 50}, {60, 50, 60, 40},
    };
    EXPECT_EQ(workspace_records(), records(sides));
    EXPECT_TRUE(drawing_area_shows(sides));
}

TEST_F(LineEntryTest, AFullWorkspaceIsClosedIntoAnObjectWithABeep) {
    // `object` is the size of the object closed, 0 for none. A single line still fits at 498,
    // making 499; at 499 the workspace is closed first. A box needs four places and fits at 494,
    // making 498; at 495 the workspace is closed.
    const struct {
        int boxes, before, object, after;
    } cases[] = {{0, 498, 0, 499}, {0, 499, 499, 1}, {1, 494, 0, 498}, {1, 495, 495, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "boxes " << c.boxes << " with " << c.before);
        document_init();
        shell.boxes_mode = static_cast<int16_t>(c.boxes);
        fill_workspace(c.before);
        open_entry(5, 5, 9, 9);
        // Tones add up over the cases, so the check is on the difference.
        const int beeps = tones_of(TONE_WORKSPACE_FULL);
        add_segment_command();
        EXPECT_EQ(doc.workspace.seg_count, c.after);
        EXPECT_EQ(doc.objects.object_count, c.object ? 1 : 0);
        EXPECT_EQ(tones_of(TONE_WORKSPACE_FULL), beeps + (c.object ? 1 : 0));
        if (c.object) {
            EXPECT_EQ(doc.objects.entries[0].seg_count, c.object);
            // After the closing, the addition starts again at record 0; for a box that is its
            // first side, (5,5)-(9,5).
            EXPECT_TRUE(same_segment(doc.workspace.records[0],
                                     c.boxes ? Segment{5, 5, 9, 5} : Segment{5, 5, 9, 9}));
            EXPECT_EQ(screen_row_text(24, 9, 17),
                      c.boxes ? "Lines=  4  O=1 F=" : "Lines=  1  O=1 F=");
        }
    }
}

TEST_F(LineEntryTest, AFullWorkspaceThatCannotBeClosedRefusesTheAddition) {
    rubber_band();
    for (int boxes : {0, 1}) {
        SCOPED_TRACE(boxes);
        shell.boxes_mode = static_cast<int16_t>(boxes);
        // The lowest counts at which a box or a line no longer fits.
        const int full = boxes ? 495 : 499;
        fill_workspace(full);
        // Marks the places past the count, so a refused addition that still wrote there would be
        // noticed.
        for (int i = full; i < WORKSPACE_PLACES; ++i)
            doc.workspace.records[i] = {7, 7, 7, 7};
        // Raising the count alone makes the object table full, which rules out closing the
        // workspace.
        doc.objects.object_count = MAX_OBJECTS;
        const int beeps = tones_of(TONE_WORKSPACE_FULL);
        // This click opens the entry; the next one tries to add and gives the single beep
        // expected.
        click(20, 20);
        click(60, 60);
        right_click();
        EXPECT_EQ(doc.workspace.seg_count, full);
        EXPECT_EQ(tones_of(TONE_WORKSPACE_FULL), beeps + 1);
        for (int i = full; i < WORKSPACE_PLACES; ++i)
            EXPECT_TRUE(same_segment(doc.workspace.records[i], {7, 7, 7, 7})) << i;
        EXPECT_TRUE(drawing_area_shows({})); // nothing on the screen that is not stored
    }
}

TEST_F(LineEntryTest, AutomaticObjectsCloseEachFinishedEntry) {
    shell.manual_objects = 0;
    hold(30, 30);
    hold(40, 40);
    release();
    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(screen_row_text(24, 9, 15), "Lines=  0  O=1 ");
    // With the workspace empty, the end of an entry must not make an empty object.
    hold(50, 50); // opens an entry, adds nothing
    release();
    EXPECT_EQ(doc.objects.object_count, 1);
}

// The two strokes stay separate: no segment joins (40, 40) to (100, 30).
TEST_F(LineEntryTest, ManualObjectsKeepEntriesInTheWorkspace) {
    hold(30, 30);
    hold(40, 40);
    release();
    hold(100, 30);
    hold(110, 40);
    release();
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(workspace_records(), records({{30, 30, 40, 40}, {100, 30, 110, 40}}));
}

TEST_F(LineEntryTest, EachAdditionRewritesTheSegmentCountInPlace) {
    draw_status_line();
    rubber_band();
    click(10, 10);
    click(20, 10);
    click(20, 20);
    EXPECT_EQ(screen_row_text(24, 9, 10), "Lines=  2 ");
}

// A y past the screen keeps its low 8 bits: such a segment lies off the screen (200..255 draws
// nothing) instead of on the status row.
TEST_F(LineEntryTest, AYOutsideTheScreenKeepsItsLowEightBits) {
    // Only y is reduced: -5 becomes 251 and 260 becomes 4, while x stays -30. The second entry's
    // 230 and 250 are below 256 and stay unchanged, though they are off the screen.
    open_entry(-30, -5, 20, 260);
    add_segment_command();
    ASSERT_EQ(doc.workspace.seg_count, 1);
    EXPECT_TRUE(same_segment(doc.workspace.records[0], {-30, 251, 20, 4}));
    doc.workspace.seg_count = 0;
    open_entry(10, 230, 50, 250);
    add_segment_command();
    ASSERT_EQ(doc.workspace.seg_count, 1);
    EXPECT_TRUE(same_segment(doc.workspace.records[0], {10, 230, 50, 250}));
}

TEST_F(LineEntryTest, APaintSeedRecordStaysTheLastRecord) {
    doc.workspace.records[0] = {10, 10, 20, 20};
    doc.workspace.records[1] = {20, 20, 30, 10};
    doc.workspace.records[2] = {15, 14, 0, 0}; // a record of seed points
    doc.workspace.seg_count = 3;
    // seg_count includes the seed record, so the last real segment is record 1. The repeat check
    // must look there and not at record 2, and a new segment goes in at index 2, pushing the seeds
    // to 3.
    doc.workspace.seed_count = 1;
    open_entry(20, 20, 30, 10); // the same as the last segment: nothing is added
    add_segment_command();
    EXPECT_EQ(doc.workspace.seg_count, 3);
    open_entry(30, 10, 40, 40);
    add_segment_command();
    EXPECT_EQ(workspace_records(),
              records({{10, 10, 20, 20}, {20, 20, 30, 10}, {30, 10, 40, 40}, {15, 14, 0, 0}}));
}

// The label offers the mode not in force, while the status letter gives the one that is: R for
// rubber band, P for pen.
TEST_F(LineEntryTest, TogglesSwitchTheModeTheLabelAndTheStatusLetter) {
    toggle_line_mode();
    EXPECT_EQ(shell.line_mode, BUTTON_RIGHT);
    EXPECT_STREQ(menus.menus[MENU_LINE].items[2].label, "*Pen mode");
    EXPECT_EQ(screen_row_text(24, 33, 1), "R");
    toggle_line_mode();
    EXPECT_EQ(shell.line_mode, BUTTON_NONE);
    EXPECT_STREQ(menus.menus[MENU_LINE].items[2].label, "*Rubberband");
    EXPECT_EQ(screen_row_text(24, 33, 1), "P");
    toggle_boxes();
    EXPECT_EQ(shell.boxes_mode, 1);
    EXPECT_STREQ(menus.menus[MENU_LINE].items[3].label, "*No Boxes");
    toggle_boxes();
    EXPECT_EQ(shell.boxes_mode, 0);
    EXPECT_STREQ(menus.menus[MENU_LINE].items[3].label, "*Boxes");
}

TEST_F(LineEntryTest, GridSizeAsksShowingTheCurrentValue) {
    const struct {
        const char* keys;
        int expected;
    } cases[] = {{"7\r", 7}, {"\r", 7}, {"0\r", 7}, {"q", 7}, {"45\r", 45}, {"1\r", 1}};
    // Set once: each case starts from the value the one before left. An empty answer, 0 and q keep
    // the 7, and typed numbers may go past the slider's 30.
    shell.grid_size = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const int old = shell.grid_size;
        const std::string keys = c.keys;
        std::string during;
        headless_after(30, [&keys] { headless_keys(keys.c_str()); });
        // Fires 10 ms before the keys, while the question is still on the top row.
        headless_after(20, [&during] { during = screen_row_text(0, 0, 40); });
        ask_grid_size();
        EXPECT_EQ(shell.grid_size, c.expected);
        // The fixed text takes 19 characters, so for an old value of 3 the row is filled up with
        // 20 blanks to 40.
        EXPECT_EQ(during, "Enter Grid Size? (" + std::to_string(old) + ")" +
                              std::string(40 - 19 - std::to_string(old).size(), ' '));
        EXPECT_EQ(screen_row_text(0, 0, 30), "  Gen  Frme Obj  Line Spec  Go");
    }
}

TEST_F(LineEntryTest, GridSizeFromTheSliderRunsToThirty) {
    // x 315 is the pointer's right limit, so this is the slider's far end. The press and the
    // release come in separate steps for the prompt to see both.
    headless_after(20, [] { headless_mouse_to(315, 100, BUTTON_NONE); });
    headless_after(40, [] { headless_mouse_packet(BUTTON_RIGHT); });
    headless_after(60, [] { headless_mouse_packet(BUTTON_NONE); });
    ask_grid_size();
    EXPECT_EQ(shell.grid_size, 30);
}
